/*
 * Runs reading, atomic replacement and clean-up of a settings file against a real file system.
 * Each test builds its own folder, so none depends on another. Where a process has to be killed,
 * limited or run without root's rights, the action happens in a child and the test judges its wait
 * status or exit code. A refused save shows as a RuntimeError with code 70, and several tests list
 * the folder afterwards to prove that no temporary file stayed behind.
 */
#include "platform/store/settings_file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  // The child must end inside this branch. If it returned, it would run the rest of the test a
  // second time and its TempFolder destructor would delete the folder the parent still uses.
  if (pid == 0) {
    action();
    ::_exit(0);
  }
  // -1 stands for a child that gave no wait status.
  return test_support::WaitStatusWithin(pid).value_or(-1);
}

// Nothing there may be written over; anything there that cannot be read must
// be kept, so the reader tells the two apart.
TEST(ReadSettingsFileTest, TellsAMissingFileFromOneThatCannotBeRead) {
  TempFolder folder;
  WriteBytes(folder / "a.ini", std::string("a\0b", 3));
  // A plain blocking open of a pipe without a writer would wait forever, so this case also shows
  // that the reader comes back.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  WriteBytes(folder / "big.ini", "");
  // The two sizes pin the limit from both sides: exactly kMaxSettingsFileBytes is still read, one
  // byte more is not.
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
      {"a.ini", FileState::Read},
      {"full.ini", FileState::Read},
      {"big.ini", FileState::Unreadable},
      {"pipe", FileState::Unreadable},
      {"", FileState::Unreadable},  // the folder itself
      {"loop.ini", FileState::Unreadable},
  };
  for (const auto& c : cases) {
    const SettingsFileRead read = ReadSettingsFile(folder / c.name);
    EXPECT_EQ(read.state, c.state) << c.name;
    // Bytes are handed out only with the state Read, so a caller cannot mistake part of a refused
    // file for its content.
    if (read.state != FileState::Read) {
      EXPECT_EQ(read.bytes, "") << c.name;
    }
  }
  EXPECT_EQ(ReadSettingsFile(folder / "a.ini").bytes, std::string("a\0b", 3));
  EXPECT_EQ(ReadSettingsFile(folder / "full.ini").bytes.size(), kMaxSettingsFileBytes);
}

TEST(ReplaceFileAtomicallyTest, KeepsTheModeOfTheFileItReplaces) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  // No file exists yet, so this save creates one, readable and writable by its owner only; the
  // later save finds 0644 and has to carry it over.
  ReplaceFileAtomically(path, "new");
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ::chmod(path.c_str(), 0644);
  ReplaceFileAtomically(path, "newer");
  struct stat info {};
  ::stat(path.c_str(), &info);
  // The mask drops the file type and keeps the permission bits together with setuid, setgid and
  // sticky.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(path), "newer");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ini"});
}

// Permission bits decide these cases, so they run as a user whom the bits stop.
TEST(SettingsFilePermissionsTest, WhatTheUserMayNotReadIsUnreadableAndWhatTheyMayNotWriteStays) {
  // TempFolder would not do here: mkdtemp makes its folder with mode 0700, which another user
  // cannot enter.
  const test_support::FolderAnyoneCanEnter open;
  const std::string folder = open.FilePath("config");
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "/shut").c_str(), 0700);
  const std::string before = "[Startup]\nTimer=3\n";
  // The files are written while the folder is still open; without root's rights, nothing could be
  // put into shut after its bits are cleared.
  for (const char* name : {"closed.ini", "read-only.ini", "shut/a.ini"}) WriteBytes(folder + "/" + name, before);
  test_support::GiveToUnprivilegedUser(folder);
  ::chmod((folder + "/closed.ini").c_str(), 0000);
  ::chmod((folder + "/read-only.ini").c_str(), 0444);
  ::chmod((folder + "/shut").c_str(), 0000);

  auto stateAsUser = [](const std::string& path) {
    // The state leaves the child as its exit code, hence the casts to int and back.
    return static_cast<FileState>(
        test_support::ExitCodeAsUnprivilegedUser([&] { return static_cast<int>(ReadSettingsFile(path).state); }));
  };
  EXPECT_EQ(stateAsUser(folder + "/closed.ini"), FileState::Unreadable);
  // Without search permission on the folder nobody can tell whether the file exists, and that
  // doubt counts as Unreadable, not as Absent.
  EXPECT_EQ(stateAsUser(folder + "/shut/a.ini"), FileState::Unreadable);
  EXPECT_EQ(stateAsUser(folder + "/read-only.ini"), FileState::Read);
  // The folder would allow the rename; the file's own bits say no.
  EXPECT_EQ(test_support::ExitCodeAsUnprivilegedUser([&] {
              // An exception cannot cross to the parent process, so it is turned into an exit
              // code; 0 would mean that the save went through.
              try {
                ReplaceFileAtomically(folder + "/read-only.ini", "new");
              } catch (const RuntimeError& error) {
                return error.Code();
              }
              return 0;
            }),
            70);
  EXPECT_EQ(ReadBytes(folder + "/read-only.ini"), before);
  EXPECT_EQ(std::filesystem::status(folder + "/read-only.ini").permissions(), std::filesystem::perms(0444));
  ::chmod((folder + "/shut").c_str(), 0700);
  // The iterator does not descend, so shut/a.ini is not listed, and its order is unspecified,
  // which is why the names are sorted.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"closed.ini", "read-only.ini", "shut"}));
}

TEST(ReplaceFileAtomicallyTest, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  WriteBytes(folder / "dotfiles/a.ini", "old");
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  // A rename onto the link's own path would put a regular file in place of the link, so the target
  // has to be found first.
  ReplaceFileAtomically(folder / "a.ini", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "a.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "new");
}

TEST(ReplaceFileAtomicallyTest, MakesTheFileALinkNamesWhenItsFolderIsThere) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  // A relative target counts from the folder of its link. Saving b.ini therefore goes to
  // dotfiles/b.ini, from there to a.ini in the outer folder, and through that link to
  // dotfiles/a.ini.
  ASSERT_EQ(::symlink("../a.ini", (folder / "dotfiles/b.ini").c_str()), 0);
  ASSERT_EQ(::symlink("dotfiles/b.ini", (folder / "b.ini").c_str()), 0);  // through two links
  ASSERT_EQ(::symlink("unmounted/a.ini", (folder / "c.ini").c_str()), 0);
  ReplaceFileAtomically(folder / "a.ini", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "a.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "new");
  ::unlink((folder / "dotfiles/a.ini").c_str());
  // The target was just removed, so the whole chain dangles and the save has to create the file at
  // its end.
  ReplaceFileAtomically(folder / "b.ini", "newer");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "b.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dotfiles/b.ini"));
  EXPECT_EQ(ReadBytes(folder / "dotfiles/a.ini"), "newer");
  // The link's folder is missing (a disk not mounted): nothing is made in its place.
  try {
    ReplaceFileAtomically(folder / "c.ini", "new");
    ADD_FAILURE() << "saved through a link into a missing folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Code(), 70);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "c.ini"));
  EXPECT_FALSE(std::filesystem::exists(folder / "unmounted"));
}

TEST(ReplaceFileAtomicallyTest, ARealWriteErrorKeepsThePreviousFile) {
  // A file size limit makes write() fail for real, even for root.
  TempFolder folder;
  const std::string path = folder / "a.ini";
  const std::string before = "[Startup]\nTimer=3\n";
  WriteBytes(path, before);
  // The limit is set in a child so that it does not stay on the test process. SIGXFSZ is ignored
  // there because it would otherwise kill the child; ignored, it lets write() fail with an error.
  // Exit code 42 means the expected RuntimeError, 1 another code, and 2 that 100000 bytes were
  // saved despite the limit of 4096.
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
  // The bytes written before the error must not stay behind in a temporary file.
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
      // The callback runs inside the save at each stage. SIGKILL cannot be caught, so no
      // destructor or handler gets to tidy up.
      ReplaceFileAtomically(path, after, [killAt](SaveStage stage) {
        if (stage == killAt) ::raise(SIGKILL);
      });
    });
    // This also proves that the stage was reached, since a save that never reported it would let
    // the child exit normally.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The rename is the switch: at every earlier stage the path still has to show the old content.
    EXPECT_EQ(ReadBytes(path), killAt == SaveStage::Renamed ? after : before)
        << "killed at stage " << static_cast<int>(killAt);
    RemoveAbandonedSaves(path);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ini"}) << "killed at stage " << static_cast<int>(killAt);
  }
}

// A temporary name is .a.ini.saving- and six letters or digits, such as Ab3xZ9. Among the near
// misses, backup1 has seven characters, bak has three and ab-cde contains a hyphen; the others
// lack the leading dot, the saving- part or the right file name.
TEST(RemoveAbandonedSavesTest, TakesOnlyTemporaryFilesThatNoSaveHolds) {
  TempFolder folder;
  const std::string path = folder / "a.ini";
  WriteBytes(path, "[Startup]\nTimer=3\n");
  // Files of the user's whose names come close.
  for (const char* name : {".a.ini.saving-backup1", ".a.ini.saving-bak", ".a.ini.saving-ab-cde", ".a.ini.backup",
                           "a.ini.saving-abcdef", ".b.ini.saving-abcdef"}) {
    WriteBytes(folder / name, "the user's");
  }
  // The right name on something no save makes.
  ASSERT_EQ(::symlink("a.ini", (folder / ".a.ini.saving-link00").c_str()), 0);
  // Both this name and link00 fit the pattern, so only the file type can spare them.
  ASSERT_EQ(::mkdir((folder / ".a.ini.saving-fold00").c_str(), 0700), 0);
  // Taken before the leftovers are added, so an equal list at the end proves both that they are
  // gone and that everything else stayed.
  const std::vector<std::string> before = folder.Names();
  // What killed saves left.
  WriteBytes(folder / ".a.ini.saving-Ab3xZ9", "[Startup]\nTim");
  WriteBytes(folder / ".a.ini.saving-000000", "");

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
  // Another start tidying up while this save is between its write and its rename.
  ReplaceFileAtomically(path, "new", [&](SaveStage stage) {
    // The clean-up runs in the very process that is saving, so the sign of a running save has to
    // work within one process too. Were the temporary file removed here, the rename would have
    // nothing to move.
    if (stage == SaveStage::Written || stage == SaveStage::Synced) RemoveAbandonedSaves(path);
  });
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.ini"});
}

TEST(RemoveAbandonedSavesTest, LooksBesideTheFileALinkPointsTo) {
  TempFolder folder;
  ::mkdir((folder / "dotfiles").c_str(), 0755);
  WriteBytes(folder / "dotfiles/a.ini", "old");
  ASSERT_EQ(::symlink("dotfiles/a.ini", (folder / "a.ini").c_str()), 0);
  // The leftover lies beside the real file, because a rename is atomic only within one file system
  // and the link's target may be on another.
  WriteBytes(folder / "dotfiles/.a.ini.saving-Ab3xZ9", "left by a killed save");
  RemoveAbandonedSaves(folder / "a.ini");
  EXPECT_FALSE(std::filesystem::exists(folder / "dotfiles/.a.ini.saving-Ab3xZ9"));
  EXPECT_EQ(ReadBytes(folder / "a.ini"), "old");
}

}  // namespace
}  // namespace pictavo::store
