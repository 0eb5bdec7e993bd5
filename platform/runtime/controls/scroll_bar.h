#pragma once
#include <cstdint>

#include "platform/runtime/control.h"

namespace pictavo {

// Change is raised when a change of Value is completed, by the user or by
// code; a thumb being dragged reports nothing until it is released. Values are
// held in 32 bits so that a bar can span any picture.
class ScrollBar : public Control {
 public:
  enum class Orientation { Horizontal, Vertical };
  ScrollBar(Form& form, std::string name, Orientation orientation)
      : Control(form, std::move(name)), orientation_(orientation) {}
  const char* Kind() const override {
    return orientation_ == Orientation::Horizontal ? "HScrollBar" : "VScrollBar";
  }
  bool Focusable() const override { return true; }
  Orientation GetOrientation() const { return orientation_; }

  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t GetValue() const { return value_; }
  int32_t SmallChange() const { return smallChange_; }
  int32_t LargeChange() const { return largeChange_; }
  void SetMin(int32_t v);
  void SetMax(int32_t v);
  void SetValue(int32_t v);  // 380 outside Min..Max
  void SetSmallChange(int32_t v);
  void SetLargeChange(int32_t v);

  // Arrows step by SmallChange, Page Up and Page Down by LargeChange.
  void HandleKey(int keyCode, int shift) override;
  // Where the user moved the bar to, clamped to the range.
  void ScrollTo(int64_t value);

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

  Event<> Change;

 private:
  int32_t Low() const { return min_ < max_ ? min_ : max_; }
  int32_t High() const { return min_ < max_ ? max_ : min_; }
  void ClampValue();
  // A step counts from Min towards Max, downwards on a bar whose Min is the larger number.
  void StepBy(int64_t delta);

  Orientation orientation_;
  int32_t min_ = 0, max_ = 32767, value_ = 0, smallChange_ = 1, largeChange_ = 1;
};

class HScrollBar : public ScrollBar {
 public:
  HScrollBar(Form& form, std::string name) : ScrollBar(form, std::move(name), Orientation::Horizontal) {}
};

class VScrollBar : public ScrollBar {
 public:
  VScrollBar(Form& form, std::string name) : ScrollBar(form, std::move(name), Orientation::Vertical) {}
};

}  // namespace pictavo
