/*
 * Declares a check box that overrides both HandleClick and HandleKey, so that mouse and keyboard
 * toggle the value through the same setter.
 */
#pragma once
#include "platform/runtime/control.h"

namespace pictavo {

// Value 0 unchecked, 1 checked, 2 greyed; Click on every change of Value.
class CheckBox : public Control {
 public:
  using Control::Control;
  const char* Kind() const override { return "CheckBox"; }
  bool Focusable() const override { return true; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  int16_t GetValue() const { return value_; }
  // Raises Click for changes made by program code too, but not when the value stays the same.
  void SetValue(int16_t v);  // 380 outside 0..2

  void HandleKey(int keyCode, int shift) override;
  void HandleClick() override;
  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

 private:
  std::string caption_;
  int16_t value_ = 0;
};

}  // namespace pictavo
