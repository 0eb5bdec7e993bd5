#include "platform/runtime/controls/command_button.h"

#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

void CommandButton::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Changed(Aspect::Caption);
}

void CommandButton::SetPicture(const Picture& v) {
  picture_ = v;
  Changed(Aspect::Picture);
}

void CommandButton::HandleKey(int keyCode, int shift) {
  // A button clicks on Space or Enter only while it still holds the focus:
  // a handler that moved the focus away, to this window's controls or to
  // another window, has taken the key elsewhere.
  if ((keyCode == Key::Space || keyCode == Key::Enter) && HasFocus() && Rt().ActiveForm() == &Parent()) {
    Click.Raise();
    return;
  }
  Control::HandleKey(keyCode, shift);
}

std::optional<Value> CommandButton::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Caption") return Value(caption_);
  if (name == "Style") return Value(style_);
  return Control::Property(name, index);
}

}  // namespace pictavo
