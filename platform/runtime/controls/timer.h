#pragma once
#include <cstdint>

#include "platform/runtime/control.h"

namespace pictavo {

// While enabled with a positive interval, ticks every Interval milliseconds,
// the first one a full interval after it was enabled. A tick that comes while
// the previous tick's handler still runs is dropped.
class Timer : public Control {
 public:
  Timer(Form& form, std::string name);
  ~Timer() override;
  const char* Kind() const override { return "Timer"; }

  int32_t Interval() const { return interval_; }
  void SetInterval(int32_t v);  // 380 when negative
  // A timer's Enabled is its run state (it takes no input anyway).
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Running() const { return enabled_ && interval_ > 0; }

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;

  Event<> Tick;  // the window's Timer1_Timer

 private:
  friend class Runtime;
  void Restart();
  void Fire(int64_t now);

  int32_t interval_ = 0;
  bool enabled_ = true;
  int64_t due_ = -1;
  bool inHandler_ = false;
};

}  // namespace pictavo
