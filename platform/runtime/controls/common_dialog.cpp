/*
 * Runs the backend's colour and save dialogs on copies of the properties and stores the result
 * only after a choice, so that cancelling leaves the old values in place.
 */
#include "platform/runtime/controls/common_dialog.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

void CommonDialog::Cancelled() const {
  // With CancelError off, a cancelled dialog returns quietly and the caller sees unchanged
  // properties.
  if (cancelError_) Raise(ErrorNumber::DialogCancelled);
}

void CommonDialog::ShowColor() {
  int32_t color = color_;
  const bool chosen = Rt().Platform().ColorDialog(color, flags_);
  // Comes straight after the dialog, before its answer is stored or a cancel is raised.
  Rt().CheckEnded();
  if (!chosen) return Cancelled();
  color_ = color;
}

void CommonDialog::ShowSave() {
  std::string name = fileName_;
  const bool chosen = Rt().Platform().SaveDialog(name, filter_, flags_);
  Rt().CheckEnded();
  if (!chosen) return Cancelled();
  fileName_ = name;
}

void CommonDialog::ShowHelp() { Rt().Platform().ShowHelp(helpFile_, helpCommand_); }

std::optional<Value> CommonDialog::Property(std::string_view name, std::optional<int> index) const {
  if (name == "CancelError") return Value(cancelError_);
  if (name == "Flags") return Value(flags_);
  if (name == "Color") return Value(color_);
  if (name == "Filter") return Value(filter_);
  if (name == "FileName") return Value(fileName_);
  if (name == "HelpFile") return Value(helpFile_);
  if (name == "HelpCommand") return Value(helpCommand_);
  return Control::Property(name, index);
}

}  // namespace pictavo
