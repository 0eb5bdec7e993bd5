// Another local user prepares the places where the program keeps its
// instance lock (the shared temporary folder, a run-time folder it points
// the program at, the lock file itself, the cache folder): the program,
// started as an unprivileged user, starts all the same. Permission bits do
// not stop root, so the test runs as root and starts the program as "nobody";
// the folders that user does not own are root's, the other user here.
//
// The program is the start probe build, which leaves by itself with status 0
// once its main window shows; refused, it would wait on its message box
// instead and be killed at the deadline.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/faults/child_processes.h"

namespace pictavo::faults {
namespace {

namespace fs = std::filesystem;

struct Unprivileged {
  uid_t uid;
  gid_t gid;
};

// A folder of the test's own under /tmp, which the unprivileged user can
// reach; the build tree may lie in a folder closed to them.
class SharedWork {
 public:
  SharedWork() {
    std::string pattern = "/tmp/pictavo-foreign-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
  }
  ~SharedWork() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

void MakeFolder(const std::string& path, mode_t mode, uid_t owner, gid_t group) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
  if (::chown(path.c_str(), owner, group) != 0) throw std::runtime_error("chown failed: " + path);
}

void MakeFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

struct Prepared {
  std::string home;                  // the user's home, theirs
  std::string tmp;                   // TMPDIR, shared as /tmp is
  std::optional<std::string> runtime;  // XDG_RUNTIME_DIR, or unset
};

struct ForeignCase {
  const char* name;
  // What root (the other user) leaves behind before the start.
  std::function<void(const Prepared&, const Unprivileged&)> prepare;
  bool runtimeFolderGiven;  // XDG_RUNTIME_DIR points at work/run
};

const ForeignCase kCases[] = {
    {"the shared temporary folder's lock and run-time folder taken",
     [](const Prepared& p, const Unprivileged&) {
       MakeFolder(p.tmp + "/pictavo.lock", 0755, 0, 0);
       MakeFile(p.tmp + "/pictavo.lock/held", "", 0644);
       MakeFile(p.tmp + "/pictavo.lock.rmlock", "", 0644);
       MakeFolder(p.tmp + "/runtime-nobody", 0700, 0, 0);
     },
     false},
    {"a run-time folder of another user, open to all, with a lock in it",
     [](const Prepared& p, const Unprivileged&) {
       MakeFolder(*p.runtime, 01777, 0, 0);
       std::ostringstream lock;
       lock << ::getpid() << "\npictavo-start-probe\n\n";
       MakeFile(*p.runtime + "/pictavo.lock", lock.str(), 0600);
     },
     true},
    {"a run-time folder of another user, closed",
     [](const Prepared& p, const Unprivileged&) { MakeFolder(*p.runtime, 0700, 0, 0); }, true},
    {"another user's folder in the user's own run-time folder at the lock's place",
     [](const Prepared& p, const Unprivileged& user) {
       MakeFolder(*p.runtime, 0700, user.uid, user.gid);
       MakeFolder(*p.runtime + "/pictavo.lock", 0755, 0, 0);
       MakeFile(*p.runtime + "/pictavo.lock/held", "", 0644);
     },
     true},
    {"another user's file at the lock's place, unreadable",
     [](const Prepared& p, const Unprivileged& user) {
       MakeFolder(*p.runtime, 0700, user.uid, user.gid);
       std::ostringstream lock;
       lock << ::getpid() << "\npictavo-start-probe\n\n";
       MakeFile(*p.runtime + "/pictavo.lock", lock.str(), 0600);
     },
     true},
    {"the cache's folder of the program made by another user",
     [](const Prepared& p, const Unprivileged& user) {
       MakeFolder(p.home + "/.cache", 0700, user.uid, user.gid);
       MakeFolder(p.home + "/.cache/pictavo", 0777, 0, 0);
     },
     false},
};

// Starts the program as the unprivileged user with only these folders in its
// environment; its output goes to log.
pid_t StartAs(const Unprivileged& user, const std::string& program, const Prepared& p, const std::string& log) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  OutputToLogWithoutCore(log, 0666);
  if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(125);
  if (::chdir(p.home.c_str()) != 0) ::_exit(126);
  std::vector<std::string> variables = {"PATH=/usr/bin:/bin", "HOME=" + p.home, "TMPDIR=" + p.tmp,
                                        "QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + p.home + "/.config"};
  if (p.runtime) variables.push_back("XDG_RUNTIME_DIR=" + *p.runtime);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  ::execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), environment.data());
  ::_exit(127);
}

std::string Log(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ForeignLockFolder, PreparedByAnotherUserDoesNotStopAStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no unprivileged user to run as";
  const Unprivileged user{nobody->pw_uid, nobody->pw_gid};
  for (const ForeignCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SharedWork work;
    const std::string program = work.Root() + "/pictavo-start-probe";
    fs::copy_file(PICTAVO_START_PROBE, program);
    ::chmod(program.c_str(), 0755);
    Prepared p{work.Root() + "/home", work.Root() + "/tmp", std::nullopt};
    if (c.runtimeFolderGiven) p.runtime = work.Root() + "/run";
    MakeFolder(p.home, 0755, user.uid, user.gid);
    MakeFolder(p.tmp, 01777, 0, 0);
    c.prepare(p, user);
    const std::string log = work.Root() + "/copy.log";
    const pid_t copy = StartAs(user, program, p, log);
    ASSERT_GT(copy, 0);
    const std::optional<int> status = WaitForExit(copy, Clock::now() + 15s);
    if (!status) KillAndReap(copy);
    ASSERT_TRUE(status) << "the program never showed its window (refused?)\n" << Log(log);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Log(log);
  }
}

}  // namespace
}  // namespace pictavo::faults
