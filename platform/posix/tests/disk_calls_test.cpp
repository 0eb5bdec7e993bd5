// Disk calls: in place, or on a thread of their own with a deadline, a hung
// mount remembered until its call ends.
#include "platform/posix/disk_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/posix/mount_table.h"
#include "platform/runtime/errors.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;

// A wait that only sleeps, counting how often it was needed; `onWait`, when
// set, runs as a wait begins.
struct CountedWait {
  std::shared_ptr<std::atomic<int>> waits = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::function<void()>> onWait = std::make_shared<std::function<void()>>();
  void operator()(const std::function<bool()>& finished, DiskCalls::Clock::time_point deadline) const {
    ++*waits;
    if (*onWait) (*onWait)();
    while (!finished() && DiskCalls::Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  }
};

int NumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.Code();
  }
  return 0;
}

TEST(DiskCalls, ByDefaultACallRunsInPlace) {
  DiskCalls calls;
  const auto caller = std::this_thread::get_id();
  EXPECT_EQ(calls.Run("/", [] { return std::this_thread::get_id(); }), caller);
}

TEST(DiskCalls, AnInstantCallGivesItsAnswerOrItsErrorWithoutWaitingOnWindows) {
  CountedWait wait;
  DiskCalls calls(1s, wait);
  EXPECT_EQ(calls.Run("/", [] { return 42; }), 42);
  EXPECT_EQ(NumberOf([&] { calls.Run("/", []() -> int { Raise(ErrorNumber::PathNotFound); }); }), 76);
  EXPECT_EQ(*wait.waits, 0);
}

TEST(DiskCalls, AHungCallGives68AtTheDeadlineAndItsMountAnswers68UntilItEnds) {
  CountedWait wait;
  DiskCalls calls(150ms, wait);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  EXPECT_EQ(NumberOf([&] {
              calls.Run("/hung/a.jpg", [released] {
                released.wait();
                return 0;
              });
            }),
            68);
  EXPECT_EQ(*wait.waits, 1);

  // The same mount is known to hang: after a short wait for the call left
  // behind, 68, and no second thread is left on it.
  auto ran = std::make_shared<std::atomic<bool>>(false);
  const auto runB = [&] { calls.Run("/hung/b.jpg", [ran] { return *ran = true; }); };
  EXPECT_EQ(NumberOf(runB), 68);
  EXPECT_FALSE(*ran);
  EXPECT_EQ(*wait.waits, 2);

  // The volume answers again just as a call is made: that call waits for
  // the one left behind to end, then goes through.
  *wait.onWait = [&] { release.set_value(); };
  EXPECT_EQ(NumberOf(runB), 0);
  EXPECT_TRUE(*ran);
  *wait.onWait = nullptr;
  // The mount is sound again: the next call needs no wait.
  EXPECT_EQ(NumberOf(runB), 0);
  EXPECT_EQ(*wait.waits, 3);
}

TEST(MountTable, APathBelongsToTheLongestMountPointThatHoldsIt) {
  const std::vector<Mount> mounts = {{"/", "ext4"}, {"/media/usb", "vfat"}, {"/media/usb stick", "vfat"}};
  struct Case {
    const char* path;
    const char* point;
  };
  for (const Case& c : {Case{"/media/usb/a.jpg", "/media/usb"}, Case{"/media/usb", "/media/usb"},
                        Case{"/media/usb stick/b.bmp", "/media/usb stick"}, Case{"/media/usbx/c", "/"},
                        Case{"/home/a.gif", "/"}})
    EXPECT_EQ(MountPointOf(c.path, mounts), c.point) << c.path;
  // This process's own table holds at least the root.
  EXPECT_EQ(MountPointOf("/", ReadMountTable()), "/");
}

}  // namespace
}  // namespace pictavo
