// Later starts of the real program against a running copy in trouble: a
// flood of connections at its hand-over socket, under a descriptor limit the
// copy nearly fills itself and under the usual one, which the socket
// outlives; and a copy that takes the request but ends without answering, as
// one saving at its end does, in whose place the later start then runs.
#include <QLockFile>
#include <QString>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/faults/child_processes.h"

namespace pictavo::faults {
namespace {

constexpr int kConnections = 3000;
// Connections the copy must have served and dropped while the flood holds
// the rest: two rounds of what it keeps open at once.
constexpr int kServedDuringTheFlood = 32;

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = AddressOf(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// In a child with room for them all: as many connections as the socket takes
// of kConnections, held, silent, until the copy has dropped
// kServedDuringTheFlood of them or the deadline passes. Its exit status: 0
// when the copy served them, 1 when it did not, 2 when none connected.
pid_t Flood(const std::string& path) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  std::vector<pollfd> held;
  for (int i = 0; i < kConnections; ++i)
    if (const int fd = Connect(path); fd >= 0) held.push_back({fd, POLLIN, 0});
  if (held.empty()) ::_exit(2);
  const auto deadline = Clock::now() + 20s;
  int dropped = 0;
  while (dropped < kServedDuringTheFlood && Clock::now() < deadline) {
    if (::poll(held.data(), held.size(), 100) <= 0) continue;
    for (pollfd& connection : held)
      if (connection.fd >= 0 && connection.revents != 0) {
        ::close(connection.fd);
        connection.fd = -1;  // poll skips it from now on
        ++dropped;
      }
  }
  ::_exit(dropped >= kServedDuringTheFlood ? 0 : 1);
}

TEST(LaterStart, TheSocketOutlivesAFloodAndTheNextLaterStartIsHandedOver) {
  // 24: the copy holds about 11 descriptors of its own, fewer than it would
  // keep open for the flood; 1024: the usual limit.
  for (const rlim_t limit : {rlim_t(24), rlim_t(1024)}) {
    SCOPED_TRACE("descriptors at most " + std::to_string(limit));
    UserFolders user;
    const std::string log = user.Home() + "/log";
    const std::string socket = user.Runtime() + "/pictavo.socket";
    const pid_t copy = StartProgram(PICTAVO_PROGRAM, user, log, {}, limit);
    ASSERT_TRUE(Eventually([&] { return IsSocket(socket); }, Clock::now() + 20s)) << "the copy never listened";

    const std::optional<int> flood = test_support::WaitStatusWithin(Flood(socket));
    EXPECT_TRUE(flood && WIFEXITED(*flood) && WEXITSTATUS(*flood) == 0)
        << "the copy stopped serving during the flood (status " << flood.value_or(-1) << ")";
    EXPECT_TRUE(IsSocket(socket)) << "the socket is gone";

    // A later start with a folder: handed over, it ends at once; refused, it
    // would wait on the already-running message.
    const pid_t later = StartProgram(PICTAVO_PROGRAM, user, log, {user.Config()});
    const std::optional<int> status = WaitForExit(later, Clock::now() + 15s);
    if (!status) KillAndReap(later);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the later start was not handed over";
    KillAndReap(copy);
  }
}

// A copy that is ending: it holds the lock and its socket takes connections,
// but it reads a request and then ends without answering. Its exit status.
pid_t EndingCopy(const UserFolders& user, Pipe& ready) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ready.CloseRead();
  QLockFile lock(QString::fromStdString(user.LockFile()));
  lock.setStaleLockTime(0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = AddressOf(user.Runtime() + "/pictavo.socket");
  if (!lock.tryLock(0) || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 8) != 0)
    ::_exit(1);
  const char byte = 'y';
  if (::write(ready.Write(), &byte, 1) != 1) ::_exit(1);
  const int request = ::accept(listener, nullptr, nullptr);
  char some[16];
  ::_exit(request >= 0 && ::read(request, some, sizeof some) > 0 ? 0 : 1);
}

TEST(LaterStart, ACopyThatTakesTheRequestButEndsIsReplacedByTheLaterStart) {
  UserFolders user;
  const std::string log = user.Home() + "/log";
  Pipe ready;
  const pid_t ending = EndingCopy(user, ready);
  ready.CloseWrite();
  char byte = 0;
  ASSERT_TRUE(ReadFully(ready.Read(), &byte, 1, Clock::now() + 5s)) << "the ending copy did not start";
  const pid_t later = StartProgram(PICTAVO_PROGRAM, user, log, {user.Config()});
  const std::optional<int> endingStatus = test_support::WaitStatusWithin(ending, 15s);
  EXPECT_TRUE(endingStatus && WIFEXITED(*endingStatus) && WEXITSTATUS(*endingStatus) == 0)
      << "the later start never sent its request";
  // The later start runs as the copy now: the next start is handed over to it.
  const pid_t next = StartProgram(PICTAVO_PROGRAM, user, log, {user.Config()});
  const std::optional<int> status = WaitForExit(next, Clock::now() + 20s);
  if (!status) KillAndReap(next);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the next start was not handed over";
  EXPECT_FALSE(WaitForExit(later, Clock::now())) << "the later start ended instead of running";
  KillAndReap(later);
}

}  // namespace
}  // namespace pictavo::faults
