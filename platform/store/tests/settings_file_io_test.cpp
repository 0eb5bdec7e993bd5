#include "platform/store/settings_file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/store/tests/temp_folder.h"
#include "tests/support/child_process.h"

namespace pictavo::store {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Runs the action in a child process and returns its wait status; the action's
// own exit code says how it went.
template <typename Action>
int InChild(Action action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    action();
    ::_exit(0);
  }
  return test_support::WaitStatusWithin(pid).value_or(-1);
}

TEST(ReadSettingsFileTest, ReadsRegularFilesOnly) {
  TempFolder folder;
  EXPECT_EQ(ReadSettingsFile(folder / "missing.ini"), std::nullopt);
  EXPECT_EQ(ReadSettingsFile(folder.Path()), std::nullopt);
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadSettingsFile(folder / "pipe"), std::nullopt);
  WriteBytes(folder / "a.ini", std::string("a\0b", 3));
  EXPECT_EQ(ReadSettingsFile(folder / "a.ini"), std::string("a\0b", 3));
}

TEST(ReadSettingsFileTest, RefusesFilesBeyondTheBound) {
  TempFolder folder;
  const std::string path = folder / "big.ini";
  WriteBytes(path, "");
  std::filesystem::resize_file(path, kMaxSettingsFileBytes + 1);  // sparse: costs no space
  EXPECT_EQ(ReadSettingsFile(path), std::nullopt);
  std::filesystem::resize_file(path, kMaxSettingsFileBytes);
  EXPECT_EQ(ReadSettingsFile(path)->size(), kMaxSettingsFileBytes);
}

TEST(ReplaceFileAtomicallyTest, KeepsTheModeOfTheFileItReplaces) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  ReplaceFileAtomically(path, "new");
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ::chmod(path.c_str(), 0644);
  ReplaceFileAtomically(path, "newer");
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(path), "newer");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ini"});
}

TEST(ReplaceFileAtomicallyTest, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  WriteBytes(folder / "dotfiles/a.ini", "old");
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  ReplaceFileAtomically(folder / "a.ini", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "a.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "new");
}

TEST(ReplaceFileAtomicallyTest, ARealWriteErrorKeepsThePreviousFile) {
  // A file size limit makes write() fail for real, even for root.
  TempFolder folder;
  const std::string path = folder / "a.ini";
  const std::string before = "[Startup]\nTimer=3\n";
  WriteBytes(path, before);
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ReplaceFileAtomically(path, std::string(100000, 'x'));
    } catch (const RuntimeError& error) {
      ::_exit(error.Code() == 70 ? 42 : 1);
    }
    ::_exit(2);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ini"});
}

TEST(ReplaceFileAtomicallyTest, AProcessKilledAnywhereLeavesTheOldFileOrTheNewOne) {
  const std::string before = "[Startup]\nTimer=3\n";
  const std::string after = "[Startup]\nTimer=\" 10\"\nColor=12632256\n";
  for (SaveStage killAt : {SaveStage::TempCreated, SaveStage::HalfWritten, SaveStage::Written,
                           SaveStage::Synced, SaveStage::Renamed}) {
    TempFolder folder;
    const std::string path = folder / "a.ini";
    WriteBytes(path, before);
    const int status = InChild([&] {
      ReplaceFileAtomically(path, after, [killAt](SaveStage stage) {
        if (stage == killAt) ::raise(SIGKILL);
      });
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(path), killAt == SaveStage::Renamed ? after : before)
        << "killed at stage " << static_cast<int>(killAt);
  }
}

}  // namespace
}  // namespace pictavo::store
