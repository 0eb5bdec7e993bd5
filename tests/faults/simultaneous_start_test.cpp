// Copies started at the same moment: exactly one of them runs. Each copy is a
// process of its own asking the instance lock, as the program's start does;
// they wait at a barrier (a pipe that the test closes), so that they all ask
// within the same instant, over a lock file in the state a user may leave it.
#include <QLockFile>
#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/qt/services/instance_lock.h"
#include "tests/faults/child_processes.h"

namespace pictavo::faults {
namespace {

constexpr int kRounds = 20;
constexpr int kCopies = 8;

struct Answer {
  char kind;  // 'r' ready at the barrier, 'W' took the lock, 'L' refused
  pid_t pid;
};

// The child: never returns into the test.
[[noreturn]] void RunCopy(const QString& path, Pipe& toTest, Pipe& barrier, Pipe& release) {
  toTest.CloseRead();
  barrier.CloseWrite();
  release.CloseWrite();
  std::optional<qt::InstanceLock> lock(std::in_place, path);
  Answer answer{'r', ::getpid()};
  if (::write(toTest.Write(), &answer, sizeof answer) != sizeof answer) ::_exit(2);
  char byte;
  while (::read(barrier.Read(), &byte, 1) > 0) {
  }
  answer.kind = lock->AnotherCopyRuns() ? 'L' : 'W';
  if (::write(toTest.Write(), &answer, sizeof answer) != sizeof answer) ::_exit(2);
  if (answer.kind == 'W') {
    // The winner runs until the test has heard every copy, then quits as a
    // user would: the lock goes with it.
    while (::read(release.Read(), &byte, 1) > 0) {
    }
    lock.reset();
  }
  ::_exit(0);
}

// A process holding the lock file as a running copy does; killed, it leaves
// the file behind as a crashed one does. With `thenRun`, it becomes that
// other program once it holds the lock: a dead copy's process number taken
// by another program, whose file no one holds.
pid_t StartHolder(const QString& path, const char* thenRun = nullptr) {
  Pipe held;
  const pid_t pid = ::fork();
  if (pid == 0) {
    held.CloseRead();
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    const char ok = lock.tryLock(0) ? 'y' : 'n';
    if (::write(held.Write(), &ok, 1) != 1) ::_exit(2);
    if (thenRun != nullptr) ::execl(thenRun, thenRun, "60", static_cast<char*>(nullptr));
    for (;;) ::pause();
  }
  held.CloseWrite();
  char ok = 'n';
  if (!ReadFully(held.Read(), &ok, 1, Clock::now() + 5s) || ok != 'y') {
    KillAndReap(pid);
    throw std::runtime_error("the holder did not take the lock");
  }
  if (thenRun != nullptr) {
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    const std::filesystem::path other = std::filesystem::canonical(thenRun);
    const bool ran = Eventually([&] {
      std::error_code error;
      return std::filesystem::read_symlink(exe, error) == other;
    }, Clock::now() + 5s);
    if (!ran) {
      KillAndReap(pid);
      throw std::runtime_error("the holder did not become the other program");
    }
  }
  return pid;
}

enum class Before { NoFile, LeftByAKilledCopy, NamingAnotherProgram, HeldByARunningCopy };

struct Round {
  const char* name;
  Before before;
  int winners;
};

const Round kKinds[] = {
    {"no lock file", Before::NoFile, 1},
    {"the file of a copy killed with SIGKILL", Before::LeftByAKilledCopy, 1},
    {"the file of a dead copy whose process number another program has", Before::NamingAnotherProgram, 1},
    {"a running copy holds the lock", Before::HeldByARunningCopy, 0},
};

TEST(SimultaneousStart, ExactlyOneOfEightCopiesStartedAtOnceRuns) {
  int winnersSeen = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Round& kind = kKinds[round % std::size(kKinds)];
    SCOPED_TRACE("round " + std::to_string(round) + ": " + kind.name);
    UserFolders user;
    const QString path = QString::fromStdString(user.LockFile());
    pid_t holder = 0;
    if (kind.before == Before::NamingAnotherProgram) holder = StartHolder(path, "/bin/sleep");
    else if (kind.before != Before::NoFile) holder = StartHolder(path);
    if (kind.before == Before::LeftByAKilledCopy) {
      KillAndReap(holder);
      holder = 0;
      ASSERT_TRUE(std::filesystem::exists(user.LockFile()));
    }

    Pipe toTest, barrier, release;
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) RunCopy(path, toTest, barrier, release);
      ASSERT_GT(pid, 0);
      copies.push_back(pid);
    }
    toTest.CloseWrite();
    const auto deadline = Clock::now() + 5s;
    Answer answer{};
    for (int i = 0; i < kCopies; ++i) {
      ASSERT_TRUE(ReadFully(toTest.Read(), &answer, sizeof answer, deadline)) << "copies at the barrier: " << i;
      ASSERT_EQ(answer.kind, 'r');
    }
    barrier.CloseWrite();  // all of them ask now
    std::vector<pid_t> winners;
    for (int i = 0; i < kCopies; ++i) {
      ASSERT_TRUE(ReadFully(toTest.Read(), &answer, sizeof answer, deadline)) << "answers heard: " << i;
      if (answer.kind == 'W') winners.push_back(answer.pid);
    }
    EXPECT_EQ(static_cast<int>(winners.size()), kind.winners);
    winnersSeen += static_cast<int>(winners.size());
    release.CloseWrite();
    for (const pid_t pid : copies) {
      const std::optional<int> status = WaitForExit(pid, deadline);
      EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "copy " << pid;
      if (!status) KillAndReap(pid);
    }
    if (holder != 0) KillAndReap(holder);
    // The winner quit: nothing of the lock is left to refuse the next start.
    if (kind.winners == 1) {
      EXPECT_FALSE(std::filesystem::exists(user.LockFile()));
    }
  }
  RecordProperty("rounds", kRounds);
  RecordProperty("copies_per_round", kCopies);
  RecordProperty("winners", winnersSeen);
}

}  // namespace
}  // namespace pictavo::faults
