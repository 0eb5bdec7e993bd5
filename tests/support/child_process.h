#pragma once
// Child processes of a test, waited for with a deadline so that a child that
// hangs fails the test instead of hanging it, and a child that runs as an
// unprivileged user, for the cases that permission bits decide (they do not
// stop root, and CI runs the tests as root).
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace pictavo::test_support {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The child's wait status once it ends, or nothing at the deadline (it still runs).
inline std::optional<int> WaitForExit(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
}

// Ends a child for good and collects it.
inline void KillAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// The child's wait status; one still running after `limit` is killed, fails
// the test and gives nothing.
inline std::optional<int> WaitStatusWithin(pid_t pid, Clock::duration limit = 30s) {
  const std::optional<int> status = WaitForExit(pid, Clock::now() + limit);
  if (!status) {
    KillAndReap(pid);
    ADD_FAILURE() << "child process " << pid << " still ran at the deadline";
  }
  return status;
}

// The user "nobody" when this process is root, whom permission bits stop;
// nothing otherwise (this process's own user is stopped by them already).
// Fails the test when root finds no such user.
inline const passwd* UnprivilegedUserForRoot() {
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (::geteuid() == 0 && nobody == nullptr) ADD_FAILURE() << "running as root, and no user \"nobody\" to run the case as";
  return nobody;
}

// Hands `folder` and everything in it to the user ExitCodeAsUnprivilegedUser
// runs as, so that only the permission bits a test sets stop that user.
inline void GiveToUnprivilegedUser(const std::string& folder) {
  const passwd* nobody = UnprivilegedUserForRoot();
  if (nobody == nullptr) return;
  auto give = [nobody](const std::filesystem::path& path) {
    if (::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("cannot give away " + path.string());
  };
  give(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) give(entry.path());
}

// What `body` returns (0 to 255), run in a child process: as the user
// "nobody" when this process is root, else as this process's own user.
// -1, with the test failed, when the child could not become that user or did
// not end by itself.
inline int ExitCodeAsUnprivilegedUser(const std::function<int()>& body) {
  const passwd* nobody = UnprivilegedUserForRoot();
  if (::geteuid() == 0 && nobody == nullptr) return -1;
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return -1;
  }
  if (child == 0) {
    if (nobody && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(255);
    if (::geteuid() == 0) ::_exit(255);
    ::_exit(body() & 0xff);
  }
  const std::optional<int> status = WaitStatusWithin(child);
  if (!status) return -1;
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) == 255) {
    ADD_FAILURE() << "the unprivileged child failed (wait status " << *status << ")";
    return -1;
  }
  return WEXITSTATUS(*status);
}

// A scratch folder in /tmp that every user may enter and read but only its
// owner may write, removed with everything in it.
class FolderAnyoneCanEnter {
 public:
  FolderAnyoneCanEnter() {
    char name[] = "/tmp/pictavo-test-XXXXXX";
    if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
    ::chmod(name, 0755);
  }
  ~FolderAnyoneCanEnter() {
    std::error_code ignored;
    // Folders a test locked are opened again first, or their files would stay.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      if (entry.is_directory(ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  FolderAnyoneCanEnter(const FolderAnyoneCanEnter&) = delete;
  FolderAnyoneCanEnter& operator=(const FolderAnyoneCanEnter&) = delete;

  std::string FilePath(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace pictavo::test_support
