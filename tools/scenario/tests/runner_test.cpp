// The runner over whole scripts with the tests' own windows: transcripts,
// exit statuses and the ERROR lines of scripts that cannot be run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/errors.h"
#include "tools/scenario/scenario_folder.h"
#include "tools/scenario/tests/run_script.h"

namespace pictavo::scenario::testing {
namespace {

// An expect that holds writes nothing, so the transcript has just the three printed values. No
// screen command is given, which makes 15360 the default width: at the 15 units per pixel seen in
// the screen tests, that is 1024 pixels.
TEST(Runner, PrintsQueriesAndPassesWhenEveryExpectHolds) {
  const ScriptResult result = RunScript(R"(
start
print Form1.Caption Loaded(Form2) Form1.File1.ListCount
expect Form1.Caption = "Main"
expect Screen.Width = 15360
)");
  EXPECT_EQ(result.transcript, "Form1.Caption = \"Main\"\nLoaded(Form2) = False\nForm1.File1.ListCount = 0\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// The text after "expected" leaves out the operator for = but shows any other, as in "expected >
// 2". A property of a window that is not loaded fails both = 0 and <> 0, so a <> test cannot pass
// merely because the window is absent. The final print shows that four failures in a row do not
// stop the script.
TEST(Runner, AFailedExpectPrintsAFailLineAndTheScenarioGoesOn) {
  const ScriptResult result = RunScript(R"(start
expect Form1.Caption = "Other"
expect 1 > 2
expect Form2.Top = 0
expect Form2.Top <> 0
print 5
)");
  EXPECT_EQ(result.transcript,
            "FAIL t.scn:2: Form1.Caption = \"Main\", expected \"Other\"\n"
            "FAIL t.scn:3: 1 = 1, expected > 2\n"
            "FAIL t.scn:4: Form2.Top = (not loaded), expected 0\n"
            "FAIL t.scn:5: Form2.Top = (not loaded), expected <> 0\n"
            "5 = 5\n");
  EXPECT_EQ(result.status, ScenarioStatus::ExpectFailed);
}

struct BadScript {
  const char* script;
  const char* lastLine;  // the transcript's last line
};

// Only the last line is compared, because a script may write lines before it fails: leaving
// through MnuExit writes "end" ahead of the error for "key Down".
TEST(Runner, AScriptThatCannotBeRunEndsWithAnErrorLineAndStatusTwo) {
  // Line numbers count blank and comment lines, and columns count from one. In the second case the
  // bad line is the fourth, and in "write a " the word takes columns 1 to 5, the a column 7 and
  // the quote column 9. Cases without a start show which commands and queries are checked before
  // any program exists. Messages about paths repeat the path as the script wrote it, except that a
  // relative name to remove is shown under $ROOT and a copy source under the base folder.
  const BadScript cases[] = {
      {"start\nfrobnicate now\nprint 1", "ERROR t.scn:2: unknown command frobnicate"},
      {"\n# comment\n\nwrite a \"open", "ERROR t.scn:4: the quote opened at column 9 is not closed"},
      {"\"start\"", "ERROR t.scn:1: unknown command start"},
      {"click Form1.Command1", "ERROR t.scn:1: the program has not started (start comes first)"},
      {"wait 10", "ERROR t.scn:1: the program has not started (start comes first)"},
      {"start\nstart", "ERROR t.scn:2: the program has already started"},
      {"start\nscreen 800 600", "ERROR t.scn:2: screen comes before start"},
      {"start\nwait -1", "ERROR t.scn:2: a wait must lie between 0 and 86400000"},
      {"start\nprint Form1.File1.Selected(5)", "ERROR t.scn:2: reading Form1.File1.Selected(5) raises run-time error 381"},
      {"start\nclick Form9", "ERROR t.scn:2: the program has no window Form9"},
      {"start\nclick Form2.Command1", "ERROR t.scn:2: Form2 is not loaded"},
      {"start\nclick Form1.Nothing1", "ERROR t.scn:2: Form1 has no control Nothing1"},
      {"start\nclick Form1.File1 0", "ERROR t.scn:2: File1 has no entry 0"},
      {"start\nclick Form1 0", "ERROR t.scn:2: a window has no entries; name a list: FORM.LIST INDEX"},
      {"start\nclick Form1.Command1 0", "ERROR t.scn:2: Command1 is not a list"},
      {"start\nedit Form1.Command1 x", "ERROR t.scn:2: Form1.Command1 is not a text box"},
      {"start\nscroll Form1.HScroll1 ten", "ERROR t.scn:2: a scroll value must be a whole number, not \"ten\""},
      {"start\nmenu Form1.Text1", "ERROR t.scn:2: Form1.Text1 is not a menu item"},
      {"start\nmousedown Form1 top", "ERROR t.scn:2: a mouse button is left, right or middle, not top"},
      {"start\npopup MnuA", "ERROR t.scn:2: no pop-up menu is open"},
      {"start\nkey F13", "ERROR t.scn:2: unknown key F13"},
      {"start\nkey", "ERROR t.scn:2: usage: key NAME"},
      {"start\nclose Form1.Text1", "ERROR t.scn:2: usage: close FORM"},
      {"start\nmenu Form1.MnuExit\nkey Down", "ERROR t.scn:3: the program has ended"},
      {"start\nclick Form1.Command4", "ERROR t.scn:2: a colour dialog opened with no answer queued"},
      {"print", "ERROR t.scn:1: usage: print EXPR ..."},
      {"print 1 +", "ERROR t.scn:1: expected a number, a string, a name or '(', found the end of the line"},
      {"expect 1", "ERROR t.scn:1: expected one of = <> < > <= >=, found the end of the line"},
      {"expect Bogus = 1", "ERROR t.scn:1: unknown name Bogus"},
      {"expect 1 < \"a\"", "ERROR t.scn:1: cannot order a number and a text with <"},
      {"start\nprint Form1.Text1.Bogus", "ERROR t.scn:2: there is no property Form1.Text1.Bogus"},
      {"start\nprint Form1.Caption(1)", "ERROR t.scn:2: a window's property takes no index: Form1.Caption(1)"},
      {"start\nprint Form9.Top", "ERROR t.scn:2: the program has no window Form9"},
      {"print Screen.Depth", "ERROR t.scn:1: there is no property Screen.Depth"},
      {"print Frob(1)", "ERROR t.scn:1: unknown function Frob"},
      {"print Setting(1)", "ERROR t.scn:1: Setting takes one text: Setting(\"...\")"},
      {"screen 0 600", "ERROR t.scn:1: the screen width must lie between 1 and 100000"},
      {"picture a.png png 1 1", "ERROR t.scn:1: a picture's kind is bmp, jpeg, gif, ico or wmf, not png"},
      {"answer font 1", "ERROR t.scn:1: usage: answer color N|cancel, or answer save PATH|cancel"},
      {"notready usb", "ERROR t.scn:1: no drive is rooted at usb"},
      {"remove nothing-here", "ERROR t.scn:1: cannot remove $ROOT/nothing-here: there is no such file"},
      {"copy missing.bmp a.bmp", "ERROR t.scn:1: there is no file /nonexistent/missing.bmp to copy"},
      {"print CurrentFolder(\"usb\")", "ERROR t.scn:1: no drive is rooted at usb"},
      {"write ../x y", "ERROR t.scn:1: ../x lies outside the scenario's folder"},
      {"mkdir $ROOT/a/../../b", "ERROR t.scn:1: $ROOT/a/../../b lies outside the scenario's folder"},
      {"remove /etc/hostname", "ERROR t.scn:1: /etc/hostname lies outside the scenario's folder"},
      {"picture /tmp/a.bmp bmp 1 1", "ERROR t.scn:1: /tmp/a.bmp lies outside the scenario's folder"},
      {"volume /", "ERROR t.scn:1: / lies outside the scenario's folder"},
  };
  for (const BadScript& c : cases) {
    const ScriptResult result = RunScript(c.script);
    EXPECT_EQ(result.status, ScenarioStatus::Error) << c.script;
    std::string last = result.transcript;
    // The transcript ends with a newline. Left in place, it would be the one rfind finds, and the
    // last line would come out empty.
    if (!last.empty()) last.pop_back();
    // With a single line rfind returns npos, and npos + 1 wraps to 0, so the whole text is kept.
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_EQ(last, c.lastLine) << c.script;
  }
}

// The line before the error keeps its output, so a transcript shows how far the script got.
TEST(Runner, NothingAfterTheErrorRuns) {
  const ScriptResult result = RunScript("print 1\nbogus\nprint 2\n");
  EXPECT_EQ(result.transcript, "1 = 1\nERROR t.scn:2: unknown command bogus\n");
}

// The failed expect comes first, so this checks that a later error replaces ExpectFailed instead
// of the first bad result sticking.
TEST(Runner, AnErrorAfterAFailStillGivesStatusTwo) {
  const ScriptResult result = RunScript("expect 1 = 2\nbogus\n");
  EXPECT_EQ(result.status, ScenarioStatus::Error);
}

// The good value 1 stands before the bad name, yet no "1 = 1" appears: print has to evaluate all
// its expressions before it writes the first one.
TEST(Runner, APrintWithABadNamePrintsNoneOfItsValues) {
  const ScriptResult result = RunScript("print 1 Bogus 2\n");
  EXPECT_EQ(result.transcript, "ERROR t.scn:1: unknown name Bogus\n");
}

TEST(Runner, AFailureOfTheProgramItselfIsAnErrorLineNotACrash) {
  struct Case {
    ProgramFactory factory;
    const char* lastLine;
  };
  // The four cases cover a run-time error without a text, one with a text that is added after a
  // colon, a standard exception whose what() is shown, and a thrown int, which carries no message
  // and needs a catch for everything else.
  const Case cases[] = {
      {[](Runtime&) -> std::unique_ptr<ScenarioProgram> { Raise(ErrorNumber::InvalidPicture); },
       "ERROR t.scn:2: run-time error 481 escaped"},
      {[](Runtime&) -> std::unique_ptr<ScenarioProgram> { Raise(ErrorNumber::FileNotFound, "no icon"); },
       "ERROR t.scn:2: run-time error 53 escaped: no icon"},
      {[](Runtime&) -> std::unique_ptr<ScenarioProgram> { throw std::logic_error("broken window"); },
       "ERROR t.scn:2: the line failed: broken window"},
      {[](Runtime&) -> std::unique_ptr<ScenarioProgram> { throw 42; },
       "ERROR t.scn:2: the line failed with an unknown exception"},
  };
  for (const Case& c : cases) {
    ScenarioSetup setup = TestSetup();
    // Only the factory is swapped; the pictures stay those of TestSetup.
    setup.program = c.factory;
    std::ostringstream out;
    EXPECT_EQ(ScenarioRunner(setup, out).RunText("t.scn", "print 1\nstart\nprint 2\n", "/"), ScenarioStatus::Error);
    // An exact comparison of the whole transcript, so it also proves that "print 2" did not run
    // after the failure.
    EXPECT_EQ(out.str(), std::string("1 = 1\n") + c.lastLine + "\n");
  }
}

// A script needs no start to pass; with nothing failed, the status stays Passed.
TEST(Runner, AnEmptyScriptPasses) {
  const ScriptResult result = RunScript("# nothing to do\n\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
  EXPECT_EQ(result.transcript, "");
}

// Queries are allowed before start, unlike input commands such as click. Asking for Form1.Top must
// not create the window, so it reads as not loaded. TimerSeconds is Nothing although TestProgram
// begins with "3", because no program object exists yet to be asked.
TEST(Runner, QueriesBeforeTheStartLoadNothing) {
  const ScriptResult result = RunScript(
      "print Loaded(Form1) Form1.Top Ended ActiveForm TimerSeconds MessageCount LastMessage Screen.MousePointer\n");
  EXPECT_EQ(result.transcript,
            "Loaded(Form1) = False\nForm1.Top = (not loaded)\nEnded = False\nActiveForm = Nothing\n"
            "TimerSeconds = Nothing\nMessageCount = 0\nLastMessage = \"\"\nScreen.MousePointer = 0\n");
}

// The answer has to be queued before the click that opens the colour dialog, since a dialog
// without one is an error. MessageStyle::Exclamation appears as 48 in the msgbox line. Closing
// Form1 runs its Unload handler, which ends the program and so writes "end".
TEST(Runner, ReportsTheProgramsOwnTranscriptLines) {
  const ScriptResult result = RunScript(R"(start
click Form1.Command3
expect MessageCount = 1
expect LastMessage = "hello"
answer color 255
click Form1.Command4
expect Form1.CommonDialog1.Color = 255
close Form1
expect Ended = True
expect Loaded(Form1) = False
)");
  EXPECT_EQ(result.transcript,
            "msgbox 48 \"Pictavo\" \"hello\"\n"
            "dialog color Flags=0 Color=0\n"
            "end\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// Queries go on working after the end, with the windows reported as not loaded, whereas input such
// as a key would now be an error.
TEST(Runner, TheProgramMayEndFromInsideAHandler) {
  const ScriptResult result = RunScript("start\nclick Form1.Command5\nexpect Ended = True\nprint Form1.Top\n");
  EXPECT_EQ(result.transcript, "end\nForm1.Top = (not loaded)\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// The running command must come before start, because Main asks for a previous instance as its
// first step. The message and the end both come from Main, so no input is needed.
TEST(Runner, AnotherCopyRunning) {
  const ScriptResult result = RunScript("running\nstart\nexpect Ended = True\nexpect LastMessage = \"already running\"\n");
  EXPECT_EQ(result.transcript, "msgbox 48 \"Pictavo\" \"already running\"\nend\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// The files are written before start because Form1 sets the list's path when it loads. The pattern
// *.txt leaves out c.jpg, so entry 0 is a.txt, Down moves to b.txt and Home goes back to 0.
// Clicking the list and editing the text box also move the focus.
TEST(Runner, KeysEditsScrollsAndTimers) {
  // HScroll1 has a maximum of 100, so scrolling to 500 stops at 100 without an error. Waits add up
  // across lines: 999 ms gives no tick, 1 ms more reaches the 1000 ms interval and gives the
  // first, and 2000 ms more brings the count to 3.
  const ScriptResult result = RunScript(R"(write a.txt 1
write b.txt 2
write c.jpg 3
start
click Form1.File1 0
expect ActiveControl = "Form1.File1"
key Down
expect Form1.File1.FileName = "b.txt"
key Home
expect Form1.File1.ListIndex = 0
expect Form1.File1.Selected(0) = True
edit Form1.Text1 "two words"
expect Form1.Text1.Text = "two words"
expect ActiveControl = "Form1.Text1"
scroll Form1.HScroll1 40
expect Form1.HScroll1.Value = 40
scroll Form1.HScroll1 500
expect Form1.HScroll1.Value = 100
click Form1.Command2
wait 999
expect NextSlideIndex = 0
wait 1
expect NextSlideIndex = 1
wait 2000
expect NextSlideIndex = 3
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

TEST(Runner, PopUpMenus) {
  const ScriptResult result = RunScript(R"(start
mousedown Form1.Picture1 left
expect ActiveControl = "Form1.Picture1"
mousedown Form1.Picture1 right
popup MnuB
expect Form1.Text1.Text = "B"
mousedown Form1.Picture1 right
popup dismiss
expect Form1.Text1.Text = "B"
mousedown Form1.Picture1 right
popup MnuHidden
)");
  EXPECT_EQ(result.transcript,
            "popup MnuA MnuB\npopup MnuA MnuB\npopup MnuA MnuB\n"
            "ERROR t.scn:11: the open pop-up menu shows no item MnuHidden\n");
}

TEST(Runner, EveryFileRunsAndTheWorstStatusIsTheRunners) {
  const ScenarioFolder folder;
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is handed to the runner.
  auto write = [&](const char* name, const char* text) {
    const std::string path = folder.Path() + "/" + name;
    std::ofstream(path) << text;
    return path;
  };
  const std::string pass = write("pass.scn", "expect 1 = 1\n");
  const std::string fail = write("fail.scn", "expect 1 = 2\n");
  const std::string bad = write("bad.scn", "bogus\n");
  std::ostringstream out;
  EXPECT_EQ(RunScenarioFiles({pass, pass}, TestSetup(), out), 0);
  // The failing file stands between two passing ones, so a later pass must not lower the result.
  EXPECT_EQ(RunScenarioFiles({pass, fail, pass}, TestSetup(), out), 1);
  // The error comes first here: the 1 of the second file must not replace the 2.
  EXPECT_EQ(RunScenarioFiles({bad, fail}, TestSetup(), out), 2);
  std::ostringstream missing;
  EXPECT_EQ(RunScenarioFiles({folder.Path() + "/none.scn", pass}, TestSetup(), missing), 2);
  EXPECT_EQ(missing.str(), "ERROR " + folder.Path() + "/none.scn:0: cannot read the file\n");
}

// Both folders exist at once, so their names must differ. The path is copied out of the inner
// scope because it is checked after the destructors have run, and the nested file makes sure that
// removal reaches below the top level.
TEST(ScenarioFolder, IsFreshAndGoesAwayWithEverythingInIt) {
  std::string path;
  {
    const ScenarioFolder first;
    const ScenarioFolder second;
    path = first.Path();
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::create_directories(path + "/a/b");
    std::ofstream(path + "/a/b/c.txt") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace pictavo::scenario::testing
