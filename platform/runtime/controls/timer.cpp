/*
 * Computes when a timer is next due and raises Tick. Restart starts a full interval from now and
 * tells the Runtime, while Fire moves the due time on by itself.
 */
#include "platform/runtime/controls/timer.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo {

Timer::Timer(Form& form, std::string name) : Control(form, std::move(name)) { SetVisible(false); }

Timer::~Timer() { Rt().TimerGone(*this); }

void Timer::SetInterval(int32_t v) {
  if (v < 0) Raise(ErrorNumber::InvalidPropertyValue);
  if (interval_ == v) return;
  interval_ = v;
  Restart();
}

void Timer::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Restart();
}

void Timer::Restart() {
  // -1 marks a timer that is not running.
  due_ = Running() ? Rt().Platform().NowMilliseconds() + interval_ : -1;
  Changed(Aspect::Value);
  Rt().TimerChanged(*this);
}

void Timer::Fire(int64_t now) {
  // Moved on before Tick, so a Restart made by the handler is not overwritten. With due 100 and
  // interval 50, now 120 gives 150, but now 260 gives 310.
  due_ += interval_;
  if (due_ <= now) due_ = now + interval_;  // no burst of late ticks
  if (inHandler_) return;
  inHandler_ = true;
  // Clears the flag even when the handler throws; otherwise later ticks would all be dropped.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inHandler_};
  Tick.Raise();
}

std::optional<Value> Timer::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Interval") return Value(interval_);
  if (name == "Enabled") return Value(enabled_);
  return Control::Property(name, index);
}

}  // namespace pictavo
