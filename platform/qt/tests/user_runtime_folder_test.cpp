// Which folder holds the instance lock and the hand-over socket: the
// session's run-time folder only when it is the user's own and closed to
// others, else a folder of the user's cache made 0700; a lock file that is
// not the user's own stops no start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/services/instance_lock.h"
#include "platform/qt/services/user_runtime_folder.h"
#include "tests/support/scoped_variable.h"

namespace pictavo::qt {
namespace {

namespace fs = std::filesystem;

using test_support::ScopedVariable;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

struct FolderCase {
  const char* name;
  // Prepares the folders under root; gives XDG_RUNTIME_DIR (nothing: unset).
  std::function<std::optional<std::string>(const std::string& root)> prepare;
  const char* expected;  // relative to root; "cache" is the fallback, "" none
};

void MakeFolder(const std::string& path, mode_t mode) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
}

const FolderCase kFolderCases[] = {
    {"the session's own closed folder",
     [](const std::string& root) -> std::optional<std::string> {
       MakeFolder(root + "/run", 0700);
       return root + "/run";
     },
     "run"},
    {"no session folder", [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, "cache"},
    {"a session folder open to others",
     [](const std::string& root) -> std::optional<std::string> {
       MakeFolder(root + "/run", 0777);
       return root + "/run";
     },
     "cache"},
    {"the shared temporary folder",
     [](const std::string&) -> std::optional<std::string> { return std::string("/tmp"); }, "cache"},
    {"the root folder", [](const std::string&) -> std::optional<std::string> { return std::string("/"); },
     "cache"},
    {"a relative session folder",
     [](const std::string&) -> std::optional<std::string> { return std::string("run"); }, "cache"},
    {"a session folder that is a link",
     [](const std::string& root) -> std::optional<std::string> {
       MakeFolder(root + "/real", 0700);
       fs::create_directory_symlink(root + "/real", root + "/run");
       return root + "/run";
     },
     "cache"},
    {"a missing session folder",
     [](const std::string& root) -> std::optional<std::string> { return root + "/gone"; }, "cache"},
    {"the cache's folder left open to others is closed again",
     [](const std::string& root) -> std::optional<std::string> {
       MakeFolder(root + "/cache/pictavo", 0755);
       return std::nullopt;
     },
     "cache"},
    {"the cache's folder is a link elsewhere",
     [](const std::string& root) -> std::optional<std::string> {
       MakeFolder(root + "/cache", 0700);
       MakeFolder(root + "/elsewhere", 0700);
       fs::create_directory_symlink(root + "/elsewhere", root + "/cache/pictavo");
       return std::nullopt;
     },
     ""},
    {"the cache's folder is a file",
     [](const std::string& root) -> std::optional<std::string> {
       MakeFolder(root + "/cache", 0700);
       std::ofstream(root + "/cache/pictavo") << "x";
       return std::nullopt;
     },
     ""},
};

TEST(UserRuntimeFolderTest, IsTheSessionsFolderOnlyWhenPrivateElseOneOfTheUsersCache) {
  for (const FolderCase& c : kFolderCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temporary;
    const std::string root = temporary.path().toStdString();
    const std::optional<std::string> session = c.prepare(root);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", session);
    const ScopedVariable cache("XDG_CACHE_HOME", root + "/cache");
    const std::string folder = UserRuntimeFolder();
    const std::string expected = c.expected;
    if (expected.empty()) {
      EXPECT_EQ(folder, "");
    } else if (expected == "cache") {
      EXPECT_EQ(folder, root + "/cache/pictavo");
      EXPECT_EQ(ModeOf(folder), 0700u);
    } else {
      EXPECT_EQ(folder, root + "/" + expected);
    }
  }
}

TEST(UserRuntimeFolderTest, WithoutACacheVariableTheHomesCacheIsMadeAndUsed) {
  QTemporaryDir home;
  const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
  const ScopedVariable cache("XDG_CACHE_HOME", std::nullopt);
  const ScopedVariable homeVariable("HOME", home.path().toStdString());
  const std::string expected = home.path().toStdString() + "/.cache/pictavo";
  EXPECT_EQ(UserRuntimeFolder(), expected);
  EXPECT_EQ(ModeOf(expected), 0700u);
}

TEST(UserRuntimeFolderTest, AFolderOfAnotherUserIsNotPrivate) {
  // Owned by root: another user's for everyone but root, and open to others
  // (mode 0755 or 1777) for root.
  for (const char* path : {"/", "/tmp", "/usr"}) EXPECT_FALSE(IsPrivateFolder(path)) << path;
}

TEST(UserRuntimeFolderTest, AnythingButTheUsersOwnFileAtTheLockStopsNoStart) {
  QTemporaryDir folder;
  const QString path = folder.filePath("pictavo.lock");
  const std::string name = path.toStdString();
  // A folder at the lock's place is taken away and the lock taken.
  fs::create_directory(name);
  {
    InstanceLock first(path);
    EXPECT_FALSE(first.AnotherCopyRuns());
    EXPECT_TRUE(fs::is_regular_file(name));
    InstanceLock second(path);
    EXPECT_TRUE(second.AnotherCopyRuns()) << "the lock taken in its place still counts";
  }
  // A link at the lock's place: the link goes, what it points at stays.
  const std::string target = folder.filePath("elsewhere").toStdString();
  std::ofstream(target) << "kept";
  fs::remove(name);
  fs::create_symlink(target, name);
  {
    InstanceLock lock(path);
    EXPECT_FALSE(lock.AnotherCopyRuns());
    EXPECT_FALSE(fs::is_symlink(name));
  }
  std::ifstream kept(target);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "kept");
  // A folder with something in it cannot be taken away: the start goes on unguarded.
  fs::remove(name);
  fs::create_directories(name + "/inside");
  InstanceLock blocked(path);
  EXPECT_FALSE(blocked.AnotherCopyRuns());
  // No private folder at all: nothing is guarded, nothing refused.
  InstanceLock none{QString()};
  EXPECT_FALSE(none.AnotherCopyRuns());
}

}  // namespace
}  // namespace pictavo::qt
