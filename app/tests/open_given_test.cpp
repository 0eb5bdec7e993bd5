// What the program does with the paths named at its start (or handed over
// by a later start): the file selection opened on the folder, a picture
// presented as a click in the file list presents it, and each failure told
// in the program's own words with the nearest folder open.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/open_given.h"
#include "ui/tests/program_world.h"

namespace pictavo::app::testing {
namespace {

// OpenGiven works on absolute paths, so the names are first placed in the world's folder. It runs
// inside Dispatch, as RunProgram runs Program::Open.
void Open(ProgramWorld& world, const std::vector<std::string>& relative) {
  std::vector<std::string> paths;
  for (const std::string& path : relative) paths.push_back(world.Path(path));
  world.Rt().Dispatch([&] { OpenGiven(world.M(), paths); });
}

// The texts in the order shown, so that comparing the whole list also catches a message too many
// or one told twice.
std::vector<std::string> MessageTexts(const ProgramWorld& world) {
  std::vector<std::string> texts;
  for (const MessageRecord& message : world.Messages()) texts.push_back(message.text);
  return texts;
}

TEST(OpenGiven, AFileOnAnotherDriveOpensItsFolderThroughTheListsAndIsPresented) {
  ProgramWorld world;
  world.WritePicture("app/start.bmp", 10, 10);
  world.WritePicture("usb/写真/-猫 1.jpg", 20, 20);
  world.WritePicture("usb/写真/b.gif", 20, 20);
  world.Backend().AddVolume(world.Path("usb"));
  world.Start();
  // The second path lies in another folder; OpenGiven reads the front of the list, so app must not
  // end up as the open folder.
  Open(world, {"usb/写真/-猫 1.jpg", "app/start.bmp"});
  Form1& form1 = world.F1();
  EXPECT_EQ(form1.Drive1.Drive(), world.Path("usb"));
  EXPECT_EQ(form1.Dir1.Path(), world.Path("usb/写真"));
  EXPECT_EQ(form1.File1.Path(), world.Path("usb/写真"));
  EXPECT_EQ(world.Rt().Files().CurrentFolder(*world.Rt().Files().VolumeOf(world.Path("usb"))),
            world.Path("usb/写真"))
      << "the folder change made it the drive's current folder";
  EXPECT_EQ(form1.File1.FileName(), "-猫 1.jpg") << "the first of several files";
  EXPECT_EQ(form1.Label1.Caption(), world.Path("usb/写真/-猫 1.jpg"));
  ASSERT_NE(world.F2(), nullptr);
  EXPECT_TRUE(world.F2()->Visible());
  EXPECT_TRUE(form1.InViewerMode());
  EXPECT_EQ(form1.ActiveControl(), &form1.File1) << "the arrow keys step through the folder";
  EXPECT_TRUE(world.Messages().empty());
  // The key reaches the list through the focus checked above, and stepping to b.gif shows that the
  // list holds the folder's other pictures too.
  world.Input().Key(Key::Down);
  EXPECT_EQ(form1.File1.FileName(), "b.gif");
}

TEST(OpenGiven, AFolderOpensTheFileSelectionOnIt) {
  ProgramWorld world;
  world.WritePicture("pics/a.bmp", 10, 10);
  world.Start();
  Open(world, {"pics"});
  EXPECT_EQ(world.F1().Dir1.Path(), world.Path("pics"));
  EXPECT_EQ(world.F1().File1.List(0), "a.bmp");
  // A given folder is opened without choosing a file in it: OpenGiven returns before it comes to
  // ClickEntry.
  EXPECT_EQ(world.F1().File1.ListIndex(), -1);
  EXPECT_FALSE(world.F1().InViewerMode());
  // The viewer is loaded here but hidden, so F2 can be dereferenced; after a return from viewing
  // it is null instead.
  EXPECT_FALSE(world.F2()->Visible());
  EXPECT_TRUE(world.Messages().empty());
}

TEST(OpenGiven, NothingGivenChangesNothing) {
  ProgramWorld world;
  world.WritePicture("app/a.bmp", 10, 10);
  world.Start();
  // An empty list returns before the lists are touched, so the folder open since the start, app,
  // stays open with nothing selected.
  Open(world, {});
  EXPECT_EQ(world.F1().Dir1.Path(), world.Path("app"));
  EXPECT_EQ(world.F1().File1.ListIndex(), -1);
  EXPECT_FALSE(world.F1().InViewerMode());
  EXPECT_TRUE(world.Messages().empty());
}

struct FailureCase {
  const char* name;
  const char* given;
  std::string message;
  // The given folder's nearest existing parent, which both the folder list and the file list must
  // show after the message.
  const char* folderLeftOpen;
};

// For pics/gone/deeper/x.jpg the parent is no folder, so the search climbs from pics/gone/deeper
// over pics/gone to pics, while the message still names x.jpg alone. A missing folder such as
// pics/gone is told like a missing file, since nothing there says which was meant. broken.bmp is
// listed and readable, so it gets as far as the click and fails in loading.
const FailureCase kFailures[] = {
    {"a missing file", "pics/gone.jpg", "gone.jpgが見つかりません。", "pics"},
    {"a file in missing folders", "pics/gone/deeper/x.jpg", "x.jpgが見つかりません。", "pics"},
    {"a missing folder", "pics/gone", "goneが見つかりません。", "pics"},
    {"a file of another kind", "pics/notes.txt", "サポート対象外のファイル形式です。", "pics"},
    {"a hidden file", "pics/.hidden.bmp", "サポート対象外のファイル形式です。", "pics"},
    {"a picture's name on what is no picture", "pics/bad.jpg", "サポート対象外のファイル形式です。", "pics"},
    {"a picture that fails to load", "pics/broken.bmp", "予期せぬエラー「7」です。", "pics"},
};

TEST(OpenGiven, AFailureIsToldAndLeavesTheNearestFolderOpen) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so that neither messages nor the open folder carry over from the
    // case before.
    ProgramWorld world;
    world.WritePicture("pics/a.bmp", 10, 10);
    world.WriteText("pics/notes.txt", "picture 10 10");
    world.WriteText("pics/bad.jpg", "no picture");
    // The 7 written here is the number the expected message shows.
    world.WriteText("pics/broken.bmp", "error 7");
    world.WritePicture("pics/.hidden.bmp", 10, 10);
    world.Start();
    Open(world, {c.given});
    EXPECT_EQ(MessageTexts(world), std::vector<std::string>{c.message});
    EXPECT_EQ(world.F1().Dir1.Path(), world.Path(c.folderLeftOpen));
    EXPECT_EQ(world.F1().File1.Path(), world.Path(c.folderLeftOpen));
  }
}

// An unreadable picture: the message a click on it gives, and no viewer.
// Permission bits do not stop root, so under root the world is made and the
// file opened by the unprivileged user "nobody", in a child process.
bool UnreadablePictureIsToldInTheFileSelection() {
  ProgramWorld world;
  world.WritePicture("pics/locked.bmp", 10, 10);
  ::chmod(world.Path("pics/locked.bmp").c_str(), 0);
  world.Start();
  Open(world, {"pics/locked.bmp"});
  // 70 is PermissionDenied: the file is in the list but not readable, so OpenGiven tells the error
  // itself and returns before the click that would bring up the viewer.
  return MessageTexts(world) == std::vector<std::string>{"予期せぬエラー「70」です。"} &&
         !world.F1().InViewerMode() && world.F1().Dir1.Path() == world.Path("pics");
}

TEST(OpenGiven, AnUnreadablePictureIsToldWithTheFileSelectionOpen) {
  if (::geteuid() != 0) {
    EXPECT_TRUE(UnreadablePictureIsToldInTheFileSelection());
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no unprivileged user to run as";
  const pid_t child = ::fork();
  if (child == 0) {
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Status 2 tells a failed switch of user from a failed check, which gives 1, and _exit
    // ends the child without running the parent's exit handlers or the remaining tests.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
    ::_exit(UnreadablePictureIsToldInTheFileSelection() ? 0 : 1);
  }
  // Only the parent comes here, as the child has left through _exit; a negative value means that
  // fork failed.
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal fails as well, having no exit status. The raw status is printed, in
  // which Linux keeps the exit code in the second byte: 256 for a failed check, 512 for a failed
  // switch of user.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// One world goes through all the changes, since what is tested is how each opening treats the
// viewer left by the one before.
TEST(OpenGiven, WhileViewingAFileIsPresentedInTheViewerAndAFolderOrAFailureReturns) {
  ProgramWorld world;
  world.WritePicture("pics/a.bmp", 10, 10);
  world.WritePicture("more/b.bmp", 10, 10);
  world.Start();
  Open(world, {"pics/a.bmp"});
  ASSERT_TRUE(world.F1().InViewerMode());
  Open(world, {"more/b.bmp"});
  EXPECT_TRUE(world.F1().InViewerMode());
  EXPECT_EQ(world.F1().Label1.Caption(), world.Path("more/b.bmp"));
  Open(world, {"pics"});
  EXPECT_FALSE(world.F1().InViewerMode());
  EXPECT_EQ(world.F2(), nullptr) << "the viewer unloaded on the way back";
  EXPECT_EQ(world.F1().Dir1.Path(), world.Path("pics"));
  Open(world, {"pics/a.bmp"});
  ASSERT_TRUE(world.F1().InViewerMode());
  // The missing file's folder is already open, so the way back to the file selection comes from
  // the failure, not from a change of folder.
  Open(world, {"pics/gone.bmp"});
  EXPECT_FALSE(world.F1().InViewerMode());
  // The list covers the whole test, so the four openings before this one must have shown no
  // message.
  EXPECT_EQ(MessageTexts(world), std::vector<std::string>{"gone.bmpが見つかりません。"});
}

TEST(OpenGiven, TheFileAlreadySelectedIsPresentedAgain) {
  ProgramWorld world;
  world.WritePicture("pics/a.bmp", 10, 10);
  world.Start();
  Open(world, {"pics/a.bmp"});
  world.Input().Key(Key::Escape);
  ASSERT_FALSE(world.F1().InViewerMode());
  // Leaving the viewer keeps the selection, so the second opening clicks an entry whose index does
  // not change; it must be presented all the same.
  ASSERT_EQ(world.F1().File1.ListIndex(), 0);
  Open(world, {"pics/a.bmp"});
  EXPECT_TRUE(world.F1().InViewerMode());
}

}  // namespace
}  // namespace pictavo::app::testing
