#pragma once
#include "platform/runtime/control.h"

namespace pictavo {

class TextBox : public Control {
 public:
  // A text box is drawn on the window background colour, not the button face.
  TextBox(Form& form, std::string name) : Control(form, std::move(name)) { SetBackColor(kWindowBackgroundColor); }
  const char* Kind() const override { return "TextBox"; }
  bool Focusable() const override { return true; }

  const std::string& Text() const { return text_; }
  // From code or from the editor; raises Change when the text differs.
  void SetText(const std::string& v);
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  void SetAlignment(int v) { alignment_ = v; }

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

  Event<> Change;

 private:
  std::string text_;
  int alignment_ = 0;
};

}  // namespace pictavo
