/*
 * Implements the check box, where user clicks, the space bar and program code all change the value
 * through SetValue, the one place that raises Click.
 */
#include "platform/runtime/controls/check_box.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

void CheckBox::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Changed(Aspect::Caption);
}

void CheckBox::SetValue(int16_t v) {
  // The range is checked first, so a refused value raises no Click.
  if (v < 0 || v > 2) Raise(ErrorNumber::InvalidPropertyValue);
  if (value_ == v) return;
  value_ = v;
  Changed(Aspect::Value);
  Click.Raise();
}

// Toggles 0 to 1 and 1 to 0; a greyed 2 becomes 1. Click comes from SetValue, so it is raised
// once.
void CheckBox::HandleClick() { SetValue(value_ == 1 ? 0 : 1); }

void CheckBox::HandleKey(int keyCode, int shift) {
  // Only while the box still holds the focus (see CommandButton::HandleKey).
  if (keyCode == Key::Space && HasFocus() && Rt().ActiveForm() == &Parent()) {
    HandleClick();
    return;
  }
  Control::HandleKey(keyCode, shift);
}

std::optional<Value> CheckBox::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Caption") return Value(caption_);
  if (name == "Value") return Value(value_);
  return Control::Property(name, index);
}

}  // namespace pictavo
