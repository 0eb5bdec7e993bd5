/*
 * Keeps a value between two ends that may stand in either order. Keys go through StepBy and
 * ScrollTo, which clamp, or straight to SetValue, which raises an error outside the range. Moving
 * an end can move the value too, through ClampValue.
 */
#include "platform/runtime/controls/scroll_bar.h"

#include <algorithm>

#include "platform/runtime/errors.h"

namespace pictavo {

void ScrollBar::SetMin(int32_t v) {
  if (min_ == v) return;
  min_ = v;
  Changed(Aspect::Range);
  ClampValue();
}

void ScrollBar::SetMax(int32_t v) {
  if (max_ == v) return;
  max_ = v;
  Changed(Aspect::Range);
  ClampValue();
}

// A range that no longer holds the value pulls the value in, as a change.
void ScrollBar::ClampValue() {
  // Low() and High() put the ends in order, which std::clamp requires. With value 0 and Max 32767,
  // SetMin(50) makes the value 50 and raises Change.
  const int32_t clamped = std::clamp(value_, Low(), High());
  if (clamped == value_) return;
  value_ = clamped;
  Changed(Aspect::Value);
  Change.Raise();
}

void ScrollBar::SetValue(int32_t v) {
  if (v < Low() || v > High()) Raise(ErrorNumber::InvalidPropertyValue);
  if (value_ == v) return;
  value_ = v;
  Changed(Aspect::Value);
  Change.Raise();
}

void ScrollBar::SetSmallChange(int32_t v) {
  if (v < 0) Raise(ErrorNumber::InvalidPropertyValue);
  if (smallChange_ == v) return;
  smallChange_ = v;
  Changed(Aspect::Range);
}

void ScrollBar::SetLargeChange(int32_t v) {
  if (v < 0) Raise(ErrorNumber::InvalidPropertyValue);
  if (largeChange_ == v) return;
  largeChange_ = v;
  Changed(Aspect::Range);
}

void ScrollBar::ScrollTo(int64_t value) {
  // Clamped in 64 bits first, so the narrowing cast cannot lose anything.
  SetValue(static_cast<int32_t>(std::clamp<int64_t>(value, Low(), High())));
}

void ScrollBar::StepBy(int64_t delta) {
  const int64_t direction = max_ >= min_ ? 1 : -1;
  // With Min 100, Max 0 and value 50, a delta of 1 gives 49. The 64-bit sum cannot overflow near
  // the int32_t limits.
  ScrollTo(value_ + direction * delta);
}

void ScrollBar::HandleKey(int keyCode, int shift) {
  switch (keyCode) {
    case Key::Left:
    case Key::Up: StepBy(-smallChange_); return;
    case Key::Right:
    case Key::Down: StepBy(smallChange_); return;
    case Key::PageUp: StepBy(-largeChange_); return;
    case Key::PageDown: StepBy(largeChange_); return;
    // Home goes to Min even when Min is the larger number.
    case Key::Home: SetValue(min_); return;
    case Key::End: SetValue(max_); return;
    default: Control::HandleKey(keyCode, shift);
  }
}

std::optional<Value> ScrollBar::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Min") return Value(min_);
  if (name == "Max") return Value(max_);
  if (name == "Value") return Value(value_);
  if (name == "SmallChange") return Value(smallChange_);
  if (name == "LargeChange") return Value(largeChange_);
  return Control::Property(name, index);
}

}  // namespace pictavo
