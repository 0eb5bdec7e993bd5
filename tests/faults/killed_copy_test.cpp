// A copy of the real program that dies without quitting (killed, crashed)
// leaves its lock file behind; the next copy must start all the same.
//
// A copy has taken the lock once the lock file names its process. The last
// copy of each case is the start probe build, which leaves by itself with
// status 0 once its main window shows; refused, it would wait on its message
// box instead and be killed at the deadline.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/faults/child_processes.h"

namespace pictavo::faults {
namespace {

// The process number on the lock file's first line, or 0.
pid_t LockHolder(const std::string& lockFile) {
  std::ifstream in(lockFile);
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

std::string Log(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Death {
  const char* name;
  int signal;
};

const Death kDeaths[] = {
    {"killed with SIGKILL", SIGKILL},
    {"crashed (SIGSEGV)", SIGSEGV},
};

// Copies killed one after the other before the probe starts: each of them
// started after its predecessor's death.
constexpr int kKilledCopies = 3;

TEST(KilledCopy, DoesNotKeepTheNextCopyFromStartingItsWindow) {
  int startedAfterADeath = 0;
  for (const Death& death : kDeaths) {
    SCOPED_TRACE(death.name);
    UserFolders user;
    const std::string log = user.Home() + "/copies.log";
    for (int i = 0; i < kKilledCopies; ++i) {
      const pid_t copy = StartProgram(PICTAVO_PROGRAM, user, log);
      ASSERT_GT(copy, 0);
      if (i > 0) ++startedAfterADeath;
      const bool locked = Eventually([&] { return LockHolder(user.LockFile()) == copy; }, Clock::now() + 10s);
      if (!locked) KillAndReap(copy);
      ASSERT_TRUE(locked) << "copy " << i << " never took the lock\n" << Log(log);
      ::kill(copy, death.signal);
      const std::optional<int> status = WaitForExit(copy, Clock::now() + 10s);
      ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == death.signal) << Log(log);
      ASSERT_TRUE(std::filesystem::exists(user.LockFile())) << "the dead copy's lock file stays";
    }

    const pid_t probe = StartProgram(PICTAVO_START_PROBE, user, log);
    ASSERT_GT(probe, 0);
    ++startedAfterADeath;
    const std::optional<int> status = WaitForExit(probe, Clock::now() + 15s);
    if (!status) KillAndReap(probe);
    ASSERT_TRUE(status) << "the copy after the dead one never showed its window (refused?)\n" << Log(log);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Log(log);
  }
  RecordProperty("copies_started_after_a_death", startedAfterADeath);
}

}  // namespace
}  // namespace pictavo::faults
