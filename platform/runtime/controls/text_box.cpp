/*
 * Stores the new text before raising Change, so a handler reads the new text, and setting that
 * text again ends there.
 */
#include "platform/runtime/controls/text_box.h"

namespace pictavo {

void TextBox::SetText(const std::string& v) {
  if (text_ == v) return;
  text_ = v;
  Changed(Aspect::Text);
  Change.Raise();
}

std::optional<Value> TextBox::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Text") return Value(text_);
  if (name == "Alignment") return Value(alignment_);
  return Control::Property(name, index);
}

}  // namespace pictavo
