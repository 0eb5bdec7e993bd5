#pragma once
// A handler's error trap. The handler is written as numbered steps; an error in
// a step goes to the handler's own mapping, which says where to go on. Errors
// raised inside the mapping itself are not caught by it.
#include <functional>
#include <stdexcept>
#include <string>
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

// One row of a handler's table of steps: its number, the step, and where the
// handler goes on when the step fails and the trap lets the error pass (the
// last step of a branch goes where the step itself would have gone).
struct NumberedStep {
  int number;
  Step run;
  Flow resume = Flow::Next();
};

// A table whose rows are not numbered 1..n in order is a slip of the
// program's; it is told before any step runs.
template <typename Row>
void CheckNumbered(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].number != static_cast<int>(i) + 1) {
      throw std::logic_error("step table: row " + std::to_string(i + 1) + " is numbered " +
                             std::to_string(rows[i].number));
    }
  }
}

// Runs the rows' steps 1..n in order, following the flow each step returns
// (rows: NumberedStep, or a handler's own row with .number and .run). A
// failing step hands its error and its row to onError, whose answer is
// followed: Next goes on after the failing step.
template <typename Row>
void RunTrappedTable(const std::vector<Row>& rows,
                     const std::function<Flow(const RuntimeError& error, const Row& failed)>& onError) {
  CheckNumbered(rows);
  int step = 1;
  const int count = static_cast<int>(rows.size());
  while (step >= 1 && step <= count) {
    const Row& row = rows[step - 1];
    Flow flow = Flow::Next();
    try {
      flow = row.run();
    } catch (const RuntimeError& error) {
      flow = onError(error, row);  // outside the try: errors here are not trapped
    }
    if (flow.IsLeave()) return;
    step = flow.IsNext() ? step + 1 : flow.Target();
  }
}

// The same for steps numbered by their place: onError gets the failed step's number.
using TrapMapping = std::function<Flow(const RuntimeError& error, int failedStep)>;

inline void RunTrapped(const std::vector<Step>& steps, const TrapMapping& onError) {
  std::vector<NumberedStep> rows;
  rows.reserve(steps.size());
  for (const Step& step : steps) rows.push_back({static_cast<int>(rows.size()) + 1, step});
  RunTrappedTable<NumberedStep>(
      rows, [&onError](const RuntimeError& error, const NumberedStep& failed) { return onError(error, failed.number); });
}

}  // namespace pictavo
