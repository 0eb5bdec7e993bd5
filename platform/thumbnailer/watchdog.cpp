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
// What to remove, read by the handler only while `watched`.
struct Watched {
  char path[PATH_MAX];
  std::atomic<bool> watched{false};
};
Watched made[2];

void EndRun(int) {
  int expected = kRunning;
  // Completing: the output is whole and the run ends as it would. Ending:
  // another thread's handler is ending it.
  if (!phase.compare_exchange_strong(expected, kEnding)) return;
  for (Watched& what : made) {
    if (!what.watched.load()) continue;
    if (unlink(what.path) != 0) rmdir(what.path);
  }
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

void WatchForRemoval(Made what, const std::string& path) {
  Watched& slot = made[int(what)];
  slot.watched = false;
  if (path.empty() || path.size() >= sizeof slot.path) return;
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  slot.watched = true;
}

void HoldWatchdogOff() {
  int expected = kRunning;
  if (phase.compare_exchange_strong(expected, kCompleting)) return;
  // Too late: a handler is ending the run, and the output must not appear.
  for (;;) pause();
}

}  // namespace pictavo::thumbnailer
