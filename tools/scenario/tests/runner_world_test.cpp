// The world commands and the queries on it: files, pictures, drives,
// settings, the screen and the program's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/scenario/scenario_folder.h"
#include "tools/scenario/tests/run_script.h"

namespace pictavo::scenario::testing {
namespace {

// FileExists is True for files only, so the folder pics/deep gives False. A file that is no known
// picture gives an empty kind and size instead of an error. The name with a blank has to be quoted
// to stay one word.
TEST(World, FilesAndPictures) {
  const ScriptResult result = RunScript(R"(mkdir pics/deep
picture pics/a.jpg jpeg 800 600
picture "$ROOT/pics/b c.gif" gif 12 9
write pics/notes.txt "no picture"
expect FileExists("pics/a.jpg") = True
expect FileExists("$ROOT/pics/b c.gif") = True
expect FileExists("pics/deep") = False
expect FileKind("pics/a.jpg") = "jpeg"
expect FileKind("pics/notes.txt") = ""
expect PictureSize("pics/b c.gif") = "12x9"
expect PictureSize("pics/notes.txt") = ""
remove pics/notes.txt
expect FileExists("pics/notes.txt") = False
remove pics/deep
remove pics/a.jpg
expect FileExists("pics/a.jpg") = False
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// Two folders are involved: the relative source is looked up in the base folder passed to
// RunScript, while the target lands under the run's own $ROOT.
TEST(World, CopyTakesARelativeSourceFromTheScenariosOwnFolder) {
  const ScenarioFolder scenarioFolder;
  std::ofstream(scenarioFolder.Path() + "/given.txt") << "given";
  const ScriptResult result = RunScript("copy given.txt in/copied.txt\nexpect FileExists(\"in/copied.txt\") = True\n",
                                        scenarioFolder.Path());
  EXPECT_EQ(result.status, ScenarioStatus::Passed) << result.transcript;
}

// Sizes come back as 15 units per pixel, so 800 gives 12000 and 600 gives 9000. The real folder
// differs from run to run; writing it as $ROOT keeps the expected text fixed.
TEST(World, TheProgramsFolderScreenAndTranscriptShowRootAsWritten) {
  const ScriptResult result = RunScript(R"(screen 800 600
print App.Path Screen.Width Screen.Height CurrentFolder("") CurrentFolder("$ROOT")
)");
  EXPECT_EQ(result.transcript,
            "App.Path = \"$ROOT/app\"\nScreen.Width = 12000\nScreen.Height = 9000\n"
            "CurrentFolder(\"\") = \"$ROOT/\"\nCurrentFolder(\"$ROOT\") = \"$ROOT/\"\n");
}

// A setting that was never written reads as Nothing, which differs from one written as an empty
// text.
TEST(World, SettingsAreWrittenAndReadThroughTheStoreUnderRoot) {
  const ScriptResult result = RunScript(R"(expect Setting("Directory") = Nothing
setting Directory "$ROOT/my pics"
setting Empty ""
expect Setting("Directory") = "$ROOT/my pics"
expect Setting("Empty") = ""
expect FileExists("home/.config/Pictavo/Pictavo.ini") = True
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// The root itself is a drive, so adding usb makes two. Picking a drive also moves the focus to
// Drive1.
TEST(World, DrivesEachStartAtTheirRootAndCanBePicked) {
  const ScriptResult result = RunScript(R"(mkdir usb/photos
volume usb
expect CurrentFolder("usb") = "$ROOT/usb/"
start
expect Form1.Drive1.ListCount = 2
drive usb
expect Form1.Drive1.Drive = "$ROOT/usb"
expect ActiveControl = "Form1.Drive1"
drive $ROOT
expect Form1.Drive1.Drive = "$ROOT"
notready usb
ready usb
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// Answers still queued when the script ends are no error.
TEST(World, AnAnswerQueuedForTheSaveDialogIsAPathUnderRoot) {
  // The tests' windows have no save dialog; a cancel and a path queue alike.
  const ScriptResult result = RunScript("answer save out/a.bmp\nanswer save cancel\nanswer color cancel\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

TEST(World, TheScenariosFolderIsGoneAfterwards) {
  // The settings file lies under $ROOT; a second run starts without it.
  EXPECT_EQ(RunScript("setting K v\n").status, ScenarioStatus::Passed);
  // Nothing here means that the second run got a new folder; a shared one would still give "v".
  EXPECT_EQ(RunScript("expect Setting(\"K\") = Nothing\n").status, ScenarioStatus::Passed);
}

}  // namespace
}  // namespace pictavo::scenario::testing

namespace pictavo::scenario::testing {
namespace {

// Here $ROOT/app is itself the root of a drive, so its path keeps the final slash that "$ROOT/app"
// lacks elsewhere. It must read the same before and after start.
TEST(World, AProgramFolderAtTheRootOfADriveEndsWithTheSeparator) {
  const ScriptResult result = RunScript("volume app\nprint App.Path\nstart\nprint App.Path\n");
  EXPECT_EQ(result.transcript, "App.Path = \"$ROOT/app/\"\nApp.Path = \"$ROOT/app/\"\n");
}

}  // namespace
}  // namespace pictavo::scenario::testing
