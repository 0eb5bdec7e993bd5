/*
 * Checks the drive, folder and file lists against real folders made under a temporary root, with
 * its subfolder "d" registered as a second drive. Setting a path fills a list and raises its
 * events, which the form only counts, so that a test can tell a real change from a repeated or
 * refused one. Current folders are kept in the runtime's file system object, one for each drive,
 * and the folder list consults them when given a bare drive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/tests/test_world.h"

namespace pictavo::testing {
namespace {

class Browser : public Form {
 public:
  explicit Browser(Runtime& runtime) : Form(runtime, "Browser") {
    Files.SetPattern("*.bmp;*.jpg;*.gif");
    Files.Click.Connect([this] { ++clicks; });
    Folders.Change.Connect([this] { ++folderChanges; });
  }
  DriveListBox Drives{*this, "Drives"};
  DirListBox Folders{*this, "Folders"};
  FileListBox Files{*this, "Files"};
  int clicks = 0;
  int folderChanges = 0;
};

struct ListsTest : ::testing::Test {
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* folder : {"pics/sub", "pics/Other", "d/inner"}) fs::create_directories(world.root / folder);
    // notes.txt matches none of the patterns. The name .hidden.jpg does match "*.jpg" but is left
    // out for its leading dot, so three of the five files are listed.
    for (const char* name : {"pics/b.JPG", "pics/a.bmp", "pics/C.gif", "pics/notes.txt", "pics/.hidden.jpg"})
      std::ofstream(world.root / name) << "x";
    world.backend.AddVolume(world.root / "d");
  }
  Browser& Window() { return browser(); }
  World world;
  FormSlot<Browser> browser{world.runtime, "Browser", [this] { return std::make_unique<Browser>(world.runtime); }};
};

TEST_F(ListsTest, FileListMatchesPatternsWithoutCaseAndSortsNames) {
  Window().Files.SetPath(world.root / "pics");
  ASSERT_EQ(Window().Files.ListCount(), 3);
  EXPECT_EQ(Window().Files.List(0), "a.bmp");
  EXPECT_EQ(Window().Files.List(1), "b.JPG");
  EXPECT_EQ(Window().Files.List(2), "C.gif");
  EXPECT_EQ(Window().Files.ListIndex(), -1);
}

TEST_F(ListsTest, SelectingRaisesClickOnceAndRefreshKeepsTheSelection) {
  Window().Files.SetPath(world.root / "pics");
  Window().Files.SetSelected(1, true);
  // The entry is already selected, so the second call raises no Click.
  Window().Files.SetSelected(1, true);
  EXPECT_EQ(Window().clicks, 1);
  // The new file sorts first and pushes b.JPG from index 1 to 2: the selection has to follow the
  // name, not the index, and without another Click.
  std::ofstream(world.root / "pics/0.jpg") << "x";
  Window().Files.Refresh();
  EXPECT_EQ(Window().Files.ListCount(), 4);
  EXPECT_EQ(Window().Files.FileName(), "b.JPG");
  EXPECT_EQ(Window().clicks, 1);
  // Four entries have the indexes 0 to 3, so 4 is the first one refused.
  EXPECT_THROW(Window().Files.Selected(4), RuntimeError);
}

TEST_F(ListsTest, FolderListShowsAncestorsAndSubfoldersAndOpensOnlyOnDemand) {
  Window().Folders.SetPath(world.root / "pics");
  Browser& w = Window();
  EXPECT_EQ(w.Folders.Path(), world.root / "pics");
  // Negative indexes climb from the open folder at -1 to its parent at -2, here the drive's root,
  // written with a closing slash. Subfolders count up from 0, "Other" before "sub" because case is
  // ignored.
  EXPECT_EQ(w.Folders.List(-1), world.root / "pics");
  EXPECT_EQ(w.Folders.List(-2), world.root.Path() + "/");
  ASSERT_EQ(w.Folders.ListCount(), 2);
  EXPECT_EQ(w.Folders.List(0), world.root / "pics/Other");
  w.Show();
  w.Folders.SetFocus();
  world.input.Key(Key::Down);
  EXPECT_EQ(w.Folders.ListIndex(), 0);
  // The one change counted here came from setting the path to "pics".
  EXPECT_EQ(w.folderChanges, 1);  // moving the highlight opens nothing
  world.input.DoubleClickEntry(w.Folders, 1);
  EXPECT_EQ(w.Folders.Path(), world.root / "pics/sub");
  EXPECT_EQ(w.folderChanges, 2);
}

TEST_F(ListsTest, ABareDriveOpensItsCurrentFolderKeptPerDrive) {
  FileSystem& files = world.runtime.Files();
  // Each call records the current folder of the drive that holds the path, so the second leaves
  // the first drive's record alone.
  files.ChangeDirectory(world.root / "pics/sub");
  files.ChangeDirectory(world.root / "d/inner");
  Window().Folders.SetPath(world.root / "d");  // the designation of the second drive
  EXPECT_EQ(Window().Folders.Path(), world.root / "d/inner");
  // The first drive's bare designation leads back to the folder recorded for it.
  Window().Folders.SetPath(world.root.Path());
  EXPECT_EQ(Window().Folders.Path(), world.root / "pics/sub");
  // The closing slash makes the difference: "d" opens the drive's current folder, "d/" its root.
  Window().Folders.SetPath(world.root / "d/");  // the root folder itself
  EXPECT_EQ(Window().Folders.Path(), world.root / "d/");
  EXPECT_EQ(files.CurrentFolder(files.CurrentDrive()), world.root / "pics/sub");
}

TEST_F(ListsTest, UnreadableDrivesAndMissingFoldersRaiseTheirNumbers) {
  // A drive that is not ready reports that for its root and for folders below it; on a ready
  // drive, a missing folder and a file given as a folder both count as path not found.
  const struct { std::string path; ErrorNumber number; } cases[] = {
      {world.root / "d", ErrorNumber::DeviceUnavailable},
      {world.root / "d/inner", ErrorNumber::DeviceUnavailable},
      {world.root / "gone", ErrorNumber::PathNotFound},
      {world.root / "pics/a.bmp", ErrorNumber::PathNotFound},
  };
  world.backend.SetNotReady(world.root / "d", true);
  for (const auto& c : cases) {
    try {
      Window().Folders.SetPath(c.path);
      ADD_FAILURE() << c.path;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Number(), c.number) << c.path;
    }
  }
  // Choosing a drive does not read it, so one that is not ready is accepted, while a path that is
  // no drive is refused at once.
  EXPECT_NO_THROW(Window().Drives.SetDrive(world.root / "d"));  // picking it is fine; reading is not
  EXPECT_THROW(Window().Drives.SetDrive("/nowhere"), RuntimeError);
}

}  // namespace
}  // namespace pictavo::testing
