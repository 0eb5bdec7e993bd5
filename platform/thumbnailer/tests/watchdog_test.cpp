/*
 * Runs the watchdog in forked children, because it ends the whole process it is started in and its
 * limits stay with that process. The parent judges by the exit status and by what is left on disk.
 */
#include "platform/thumbnailer/watchdog.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>

#include "tests/support/child_process.h"

namespace pictavo::thumbnailer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How a child running `body` ended: its exit status, or -1 when a signal ended it.
int ExitOfChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  // The 20 s wait outlasts the 10 s bounds used below. A child still running by then gives -2,
  // which no exit status (0 to 255) and no signal death can be mistaken for.
  const std::optional<int> status = test_support::WaitStatusWithin(child, 20s);
  if (!status) return -2;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Work that never ends by itself.
int Spin() {
  // The atomic step keeps the loop from being optimised away as one without effects, and it uses
  // up processor time.
  std::atomic<unsigned long> steps{0};
  for (;;) steps.fetch_add(1, std::memory_order_relaxed);
}

TEST(Watchdog, EndsARunPastItsTimeAndRemovesTheOutputBeingWritten) {
  const fs::path partial = fs::temp_directory_path() / ("pictavo-watchdog-" + std::to_string(getpid()));
  std::ofstream(partial) << "half a thumbnail";
  EXPECT_EQ(ExitOfChild([&] {
              StartWatchdog(100ms, 10s, uint64_t(8) << 30);
              WatchForRemoval(Made::PartialOutput, partial.string());
              return Spin();
            }),
            kWatchdogExit);
  EXPECT_FALSE(fs::exists(partial));
}

TEST(Watchdog, EndsARunPastItsProcessorTimeWithoutTheAlarm) {
  EXPECT_EQ(ExitOfChild([] {
              // Spinning takes processor time about as fast as the clock runs, so the 1 s limit
              // comes well before the 10 s alarm.
              StartWatchdog(10s, 1s, uint64_t(8) << 30);
              return Spin();
            }),
            kWatchdogExit);
}

TEST(Watchdog, HeldOffOnceTheOutputIsCompleteLetsTheRunEndAsItWould) {
  EXPECT_EQ(ExitOfChild([] {
              StartWatchdog(50ms, 10s, uint64_t(8) << 30);
              HoldWatchdogOff();
              // 200 ms reaches well past the 50 ms alarm: the handler runs, finds the phase no
              // longer running and returns into this loop.
              const auto end = test_support::Clock::now() + 200ms;
              while (test_support::Clock::now() < end) {
              }
              return 0;
            }),
            0);
}

TEST(Watchdog, CapsTheAddressSpace) {
  EXPECT_EQ(ExitOfChild([] {
              StartWatchdog(10s, 10s, uint64_t(1) << 30);
              // Called through a pointer the compiler cannot see through, so no allocation is left out.
              void* (*volatile allocate)(size_t) = std::malloc;
              void* small = allocate(size_t(64) << 20);
              // 2 GiB exceeds the 1 GiB cap whatever is already mapped, while the 64 MiB before it
              // shows that the cap leaves room for ordinary work.
              void* large = allocate(size_t(2) << 30);
              return small && !large ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace pictavo::thumbnailer
