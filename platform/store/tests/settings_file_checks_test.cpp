// The file checks around QSettings: what counts as unreadable, saves through
// links, modes, permissions and what killed saves leave behind.
#include "platform/store/settings_file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/store/ini_settings_store.h"
#include "platform/store/tests/temp_folder.h"
#include "tests/support/child_process.h"

namespace pictavo::store {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

int SaveErrorCode(const std::string& path, const std::string& value) {
  try {
    IniSettingsStore(path).SaveSetting("Pictavo", "Startup", "Timer", value);
  } catch (const RuntimeError& error) {
    return error.Code();
  }
  return 0;
}

// Nothing there may be written over; anything there that cannot be read must
// be kept, so the probe tells the two apart.
TEST(ProbeSettingsFileTest, TellsAMissingFileFromOneThatCannotBeRead) {
  TempFolder folder;
  WriteBytes(folder / "a.ini", std::string("a\0b", 3));
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  WriteBytes(folder / "big.ini", "");
  std::filesystem::resize_file(folder / "big.ini", kMaxSettingsFileBytes + 1);  // sparse: costs no space
  WriteBytes(folder / "full.ini", "");
  std::filesystem::resize_file(folder / "full.ini", kMaxSettingsFileBytes);
  ASSERT_EQ(::symlink("nowhere.ini", (folder / "dangling.ini").c_str()), 0);
  ASSERT_EQ(::symlink("loop.ini", (folder / "loop.ini").c_str()), 0);

  const struct {
    std::string name;
    FileState state;
  } cases[] = {
      {"missing.ini", FileState::Absent},
      {"a.ini/below.ini", FileState::Absent},  // a file where a folder should be
      {"dangling.ini", FileState::Absent},
      {"a.ini", FileState::Readable},
      {"full.ini", FileState::Readable},
      {"big.ini", FileState::Unreadable},
      {"pipe", FileState::Unreadable},
      {"", FileState::Unreadable},  // the folder itself
      {"loop.ini", FileState::Unreadable},
  };
  for (const auto& c : cases) EXPECT_EQ(ProbeSettingsFile(folder / c.name), c.state) << c.name;
}

TEST(SettingsFileSaveTest, MakesANewFilePrivateAndKeepsTheModeOfTheFileItReplaces) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  ASSERT_EQ(SaveErrorCode(path, "1"), 0);
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ::chmod(path.c_str(), 0644);
  ASSERT_EQ(SaveErrorCode(path, "2"), 0);
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(path), "[Startup]\nTimer=2\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ini"});
}

// Permission bits decide these cases, so they run as a user whom the bits stop.
TEST(SettingsFilePermissionsTest, WhatTheUserMayNotReadIsUnreadableAndWhatTheyMayNotWriteStays) {
  const test_support::FolderAnyoneCanEnter open;
  const std::string folder = open.FilePath("config");
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "/shut").c_str(), 0700);
  const std::string before = "[Startup]\nTimer=3\n";
  for (const char* name : {"closed.ini", "read-only.ini", "shut/a.ini"}) WriteBytes(folder + "/" + name, before);
  test_support::GiveToUnprivilegedUser(folder);
  ::chmod((folder + "/closed.ini").c_str(), 0000);
  ::chmod((folder + "/read-only.ini").c_str(), 0444);
  ::chmod((folder + "/shut").c_str(), 0000);

  auto stateAsUser = [](const std::string& path) {
    return static_cast<FileState>(
        test_support::ExitCodeAsUnprivilegedUser([&] { return static_cast<int>(ProbeSettingsFile(path)); }));
  };
  EXPECT_EQ(stateAsUser(folder + "/closed.ini"), FileState::Unreadable);
  EXPECT_EQ(stateAsUser(folder + "/shut/a.ini"), FileState::Unreadable);
  EXPECT_EQ(stateAsUser(folder + "/read-only.ini"), FileState::Readable);
  // The folder would allow the rename; the file's own bits say no.
  EXPECT_EQ(test_support::ExitCodeAsUnprivilegedUser([&] { return SaveErrorCode(folder + "/read-only.ini", "4"); }),
            70);
  EXPECT_EQ(ReadBytes(folder + "/read-only.ini"), before);
  EXPECT_EQ(std::filesystem::status(folder + "/read-only.ini").permissions(), std::filesystem::perms(0444));
  ::chmod((folder + "/shut").c_str(), 0700);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"closed.ini", "read-only.ini", "shut"}));
}

TEST(SettingsFileSaveTest, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  WriteBytes(folder / "dotfiles/a.ini", "[Startup]\nTimer=1\n");
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  ASSERT_EQ(SaveErrorCode(folder / "a.ini", "2"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "a.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "[Startup]\nTimer=2\n");
}

TEST(SettingsFileSaveTest, MakesTheFileALinkNamesWhenItsFolderIsThere) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  ASSERT_EQ(::symlink("../a.ini", (folder / "dotfiles/b.ini").c_str()), 0);
  ASSERT_EQ(::symlink("dotfiles/b.ini", (folder / "b.ini").c_str()), 0);  // through two links
  ASSERT_EQ(::symlink("unmounted/a.ini", (folder / "c.ini").c_str()), 0);
  ASSERT_EQ(SaveErrorCode(folder / "a.ini", "1"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "a.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "[Startup]\nTimer=1\n");
  EXPECT_EQ(std::filesystem::status(folder / "dotfiles/a.ini").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ::unlink((folder / "dotfiles/a.ini").c_str());
  ASSERT_EQ(SaveErrorCode(folder / "b.ini", "2"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "b.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dotfiles/b.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "[Startup]\nTimer=2\n");
  // No folder is made behind a link: it may be a disk not mounted now.
  EXPECT_EQ(SaveErrorCode(folder / "c.ini", "3"), 70);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "c.ini"));
  EXPECT_FALSE(std::filesystem::exists(folder / "unmounted"));
}

// What killed saves of this store's earlier versions left, and what QSettings
// leaves when killed between naming its temporary file and the rename (its
// lock file still there, its process gone).
TEST(RemoveAbandonedSavesTest, TakesOnlyTemporaryFilesOfSavesThatWereKilled) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  WriteBytes(path, "[Startup]\nTimer=3\n");
  // Files of the user's whose names come close, or that are older than the lock.
  for (const char* name : {".a.ini.saving-backup1", ".a.ini.saving-bak", ".a.ini.saving-ab-cde", ".a.ini.backup",
                           "a.ini.saving-abcdef", ".b.ini.saving-abcdef", "a.ini.bak", "a.ini.backup", "b.ini.Ab3xZ9"}) {
    WriteBytes(folder / name, "the user's");
    std::filesystem::last_write_time(folder / name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // The right name on something no save makes.
  ASSERT_EQ(::symlink("a.ini", (folder / ".a.ini.saving-link00").c_str()), 0);
  ASSERT_EQ(::mkdir((folder / ".a.ini.saving-fold00").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("a.ini", (folder / "a.ini.link00").c_str()), 0);
  const std::vector<std::string> before = folder.Names();
  // What killed saves left: a lock of a process that is gone, then the files.
  const pid_t gone = ::fork();
  if (gone == 0) {
    QLockFile lock(QString::fromStdString(path + ".lock"));
    ::_exit(lock.tryLock(0) ? 0 : 1);  // without the unlock
  }
  const std::optional<int> status = test_support::WaitStatusWithin(gone);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  WriteBytes(folder / ".a.ini.saving-Ab3xZ9", "[Startup]\nTim");
  WriteBytes(folder / ".a.ini.saving-000000", "");
  WriteBytes(folder / "a.ini.Qx7pL2", "[Startup]\nTimer=4\n");

  RemoveAbandonedSaves(path);
  std::vector<std::string> after = folder.Names();
  std::sort(after.begin(), after.end());
  std::vector<std::string> expected = before;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

TEST(RemoveAbandonedSavesTest, LeavesARunningSaveAlone) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  WriteBytes(path, "old");
  // A save of another copy holds the lock between its write and its rename.
  QLockFile running(QString::fromStdString(path + ".lock"));
  ASSERT_TRUE(running.tryLock(0));
  WriteBytes(folder / "a.ini.Qx7pL2", "new");
  RemoveAbandonedSaves(path);
  EXPECT_EQ(ReadBytes(folder / "a.ini.Qx7pL2"), "new");
  running.unlock();
}

TEST(RemoveAbandonedSavesTest, LooksBesideTheFileALinkPointsTo) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  WriteBytes(folder / "dotfiles/a.ini", "old");
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  WriteBytes(folder / "dotfiles/.a.ini.saving-Ab3xZ9", "left by a killed save");
  RemoveAbandonedSaves(folder / "a.ini");
  EXPECT_FALSE(std::filesystem::exists(folder / "dotfiles/.a.ini.saving-Ab3xZ9"));
  EXPECT_EQ(ReadBytes(folder / "a.ini"), "old");
}

}  // namespace
}  // namespace pictavo::store
