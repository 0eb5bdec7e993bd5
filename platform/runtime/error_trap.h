#pragma once
// A handler's error trap. The handler is written as numbered steps; an error in
// a step goes to the handler's own mapping, which says where to go on. Errors
// raised inside the mapping itself are not caught by it.
#include <functional>
#include <vector>

#include "platform/runtime/errors.h"

namespace pictavo {

// Where a step, or the trap after a failed step, goes next.
class Flow {
 public:
  static Flow Next() { return Flow(kNext); }
  static Flow GoTo(int step) { return Flow(step); }
  static Flow Leave() { return Flow(kLeave); }

  bool IsNext() const { return target_ == kNext; }
  bool IsLeave() const { return target_ == kLeave; }
  int Target() const { return target_; }

 private:
  static constexpr int kNext = 0;
  static constexpr int kLeave = -1;
  explicit Flow(int target) : target_(target) {}
  int target_;
};

using Step = std::function<Flow()>;

// A step that always goes on with the one after it.
template <typename F>
Step Do(F action) {
  return [action]() mutable {
    action();
    return Flow::Next();
  };
}

// Runs steps 1..n in order, following the flow each step returns. A failing
// step hands its error and its number to onError, whose answer is followed:
// Next goes on after the failing step.
using TrapMapping = std::function<Flow(const RuntimeError& error, int failedStep)>;

inline void RunTrapped(const std::vector<Step>& steps, const TrapMapping& onError) {
  int step = 1;
  const int count = static_cast<int>(steps.size());
  while (step >= 1 && step <= count) {
    Flow flow = Flow::Next();
    try {
      flow = steps[step - 1]();
    } catch (const RuntimeError& error) {
      flow = onError(error, step);  // outside the try: errors here are not trapped
    }
    if (flow.IsLeave()) return;
    step = flow.IsNext() ? step + 1 : flow.Target();
  }
}

}  // namespace pictavo
