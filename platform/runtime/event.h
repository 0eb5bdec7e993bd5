#pragma once
// A control event with at most one handler: the window that owns the control
// connects its handler (File1_Click, Timer1_Timer) in its design section.
#include <functional>
#include <utility>

namespace pictavo {

template <typename... Args>
class Event {
 public:
  template <typename Owner>
  void Connect(Owner* owner, void (Owner::*handler)(Args...)) {
    handler_ = [owner, handler](Args... args) { (owner->*handler)(args...); };
  }
  void Connect(std::function<void(Args...)> handler) { handler_ = std::move(handler); }
  void Raise(Args... args) const {
    if (handler_) handler_(args...);
  }

 private:
  std::function<void(Args...)> handler_;
};

}  // namespace pictavo
