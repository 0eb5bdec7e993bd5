#pragma once
// Child processes for the fault tests: pipes, waits with deadlines, a user
// folder of their own. Every wait polls against a deadline, so a copy that
// hangs fails the test instead of hanging it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace pictavo::faults {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One pipe; each end closes once.
class Pipe {
 public:
  Pipe() {
    if (::pipe(ends_) != 0) throw std::runtime_error("pipe failed");
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int Read() const { return ends_[0]; }
  int Write() const { return ends_[1]; }
  void CloseRead() { Close(ends_[0]); }
  void CloseWrite() { Close(ends_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int ends_[2] = {-1, -1};
};

// Reads exactly `size` bytes before the deadline; false on timeout or end of file.
inline bool ReadFully(int fd, void* buffer, size_t size, Clock::time_point deadline) {
  auto* out = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(fd, out + got, size - got);
    if (n == 0) return false;
    if (n > 0) got += static_cast<size_t>(n);
  }
  return true;
}

using test_support::KillAndReap;
using test_support::WaitForExit;

// Polls a condition until it holds or the deadline passes.
template <typename Condition>
bool Eventually(Condition condition, Clock::time_point deadline) {
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
}

// A fresh home, configuration and run-time folder (mode 0700, as a session's
// is) shared by the copies one test starts; removed with everything in it.
class UserFolders {
 public:
  UserFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pictavo-faults-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const char* folder : {"home", "config", "run"}) std::filesystem::create_directories(root_ + "/" + folder);
    std::filesystem::permissions(root_ + "/run", std::filesystem::perms::owner_all);
  }
  UserFolders(const UserFolders&) = delete;
  UserFolders& operator=(const UserFolders&) = delete;
  ~UserFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string Home() const { return root_ + "/home"; }
  std::string Config() const { return root_ + "/config"; }
  std::string Runtime() const { return root_ + "/run"; }
  std::string LockFile() const { return Runtime() + "/pictavo.lock"; }

 private:
  std::string root_;
};

// In a child about to become the program: its output appended to log (made
// with mode), and no core file, since the tests crash copies on purpose.
inline void OutputToLogWithoutCore(const std::string& log, mode_t mode) {
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, mode);
  if (out >= 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
  }
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
}

// Starts `program` on Qt's offscreen platform with these user folders and
// arguments, and at most `descriptors` open files when given; its output goes
// to `log` so that a failure can show it.
inline pid_t StartProgram(const std::string& program, const UserFolders& user, const std::string& log,
                          const std::vector<std::string>& arguments = {}, rlim_t descriptors = 0) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  OutputToLogWithoutCore(log, 0600);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("HOME", user.Home().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", user.Config().c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", user.Runtime().c_str(), 1);
  if (descriptors != 0) {
    const rlimit files{descriptors, descriptors};
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  if (::chdir(user.Home().c_str()) != 0) ::_exit(126);
  std::vector<char*> words{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) words.push_back(const_cast<char*>(argument.c_str()));
  words.push_back(nullptr);
  ::execv(program.c_str(), words.data());
  ::_exit(127);
}

}  // namespace pictavo::faults
