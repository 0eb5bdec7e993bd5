#include "platform/thumbnailer/watchdog.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace pictavo::thumbnailer {
namespace {

// The signals may reach any of the process's threads (Qt scales large
// pictures on several), so the handler and the main thread agree through
// lock-free atomics rather than signal masks.
enum Phase : int { kRunning, kEnding, kCompleting };
std::atomic<int> phase{kRunning};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
// The file being written, read by the handler only while `hasPartialPath`.
char partialPath[PATH_MAX];
std::atomic<bool> hasPartialPath{false};

void EndRun(int) {
  int expected = kRunning;
  // Completing: the output is whole and the run ends as it would. Ending:
  // another thread's handler is ending it.
  if (!phase.compare_exchange_strong(expected, kEnding)) return;
  if (hasPartialPath.load()) unlink(partialPath);
  static const char message[] = "pictavo-thumbnailer: 時間の上限を超えたため中止しました\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(kWatchdogExit);
}

}  // namespace

void StartWatchdog(std::chrono::milliseconds wall, std::chrono::seconds processorTime, uint64_t addressSpace) {
  struct sigaction action {};
  action.sa_handler = EndRun;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  sigaction(SIGXCPU, &action, nullptr);

  const long long ms = wall.count();
  itimerval alarm{};
  alarm.it_value.tv_sec = ms / 1000;
  alarm.it_value.tv_usec = (ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &alarm, nullptr);

  // The hard limit a second later kills outright should the handler not run.
  const rlim_t seconds = rlim_t(processorTime.count());
  const rlimit cpu{seconds, seconds + 1};
  setrlimit(RLIMIT_CPU, &cpu);
  const rlimit space{rlim_t(addressSpace), rlim_t(addressSpace)};
  setrlimit(RLIMIT_AS, &space);
}

void WatchPartialOutput(const std::string& path) {
  hasPartialPath = false;
  if (path.empty() || path.size() >= sizeof partialPath) return;
  std::memcpy(partialPath, path.c_str(), path.size() + 1);
  hasPartialPath = true;
}

void HoldWatchdogOff() {
  int expected = kRunning;
  if (phase.compare_exchange_strong(expected, kCompleting)) return;
  // Too late: a handler is ending the run, and the output must not appear.
  for (;;) pause();
}

}  // namespace pictavo::thumbnailer
