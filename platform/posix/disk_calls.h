#pragma once
// Runs the calls that may block on a disk (a stat, a folder listing, a file's
// read) where a hung volume cannot hold the caller: each call gets a thread
// of its own, and the caller waits for it through `Wait` until a deadline.
// A call still running at the deadline is left behind on its thread and the
// caller gets 68 (device unavailable); while it is left there, every further
// call on the same mount gets 68 after half a second at most (the time a
// volume that answers again takes to end it) instead of another stuck thread.
//
// A default-made DiskCalls runs each call in place (tests, the headless
// backend), with neither thread nor deadline.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace pictavo {

class DiskCalls {
 public:
  using Clock = std::chrono::steady_clock;
  // Waits until finished() holds or the deadline has passed; the windows'
  // thread keeps its windows painted meanwhile.
  using Wait = std::function<void(const std::function<bool()>& finished, Clock::time_point deadline)>;

  DiskCalls() = default;
  DiskCalls(std::chrono::milliseconds limit, Wait wait);

  // path: what the call touches; a hang is remembered by its mount. call
  // runs on a thread that may outlive this frame: it must own what it uses
  // (capture by value). Its exceptions reach the caller.
  template <class Call>
  std::invoke_result_t<Call&> Run(const std::string& path, Call call) {
    using Result = std::invoke_result_t<Call&>;
    struct Typed final : Task {
      explicit Typed(Call c) : call(std::move(c)) {}
      void Execute() override { result.emplace(call()); }
      Call call;
      std::optional<Result> result;
    };
    auto task = std::make_shared<Typed>(std::move(call));
    RunTask(path, task);
    return std::move(*task->result);
  }

 private:
  struct Task {
    virtual ~Task() = default;
    virtual void Execute() = 0;
  };
  struct Stuck;

  void RunTask(const std::string& path, const std::shared_ptr<Task>& task);
  // Raises 68 unless the calls left behind on path's mount, if any, end soon.
  void AwaitCallsLeftBehind(const std::string& path);

  std::chrono::milliseconds limit_{0};
  Wait wait_;
  std::shared_ptr<Stuck> stuck_;
};

}  // namespace pictavo
