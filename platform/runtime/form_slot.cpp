/*
 * Creates a slot's window at first reference and keeps the slot registered for its lifetime.
 */
#include "platform/runtime/form_slot.h"

#include "platform/runtime/runtime.h"

namespace pictavo {

FormSlotBase::FormSlotBase(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {
  runtime_.RegisterSlot(*this);
}

FormSlotBase::~FormSlotBase() { runtime_.UnregisterSlot(*this); }

Form& FormSlotBase::Reference() {
  runtime_.CheckEnded();
  if (!form_) {
    // Held before FormLoaded, so a Load handler that refers to this slot gets the same window.
    form_ = Create();
    runtime_.FormLoaded(*form_);
  }
  return *form_;
}

}  // namespace pictavo
