// While a window is shown modal, the following lines act while its Show
// waits; the other windows take no input.
#include <gtest/gtest.h>

#include "tools/scenario/tests/run_script.h"

namespace pictavo::scenario::testing {
namespace {

// The click on Form1.Command1 is still inside its handler while the next lines run, so Text1 stays
// empty until Form2 goes away. Form2.Command1 hides the window without unloading it, which is why
// Loaded is True while Visible is False.
TEST(ModalLoop, LinesAfterAModalShowActWhileItWaits) {
  const ScriptResult result = RunScript(R"(start
click Form1.Command1
expect ActiveForm = "Form2"
expect Form1.Text1.Text = ""
click Form2.Check1
expect Form2.Check1.Value = 1
click Form2.Command1
expect Form1.Text1.Text = "back"
expect Loaded(Form2) = True
expect Form2.Visible = False
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// Ignored input gives a transcript line but no error, so the run still passes. The last click
// repeats the first ignored one after Form2 has hidden, to show that Form1 takes input again.
TEST(ModalLoop, OtherWindowsTakeNoInputMeanwhile) {
  const ScriptResult result = RunScript(R"(start
click Form1.Command1
click Form1.Command3
menu Form1.MnuExit
close Form1
click Form2.Command1
click Form1.Command3
)");
  EXPECT_EQ(result.transcript,
            "ignored: Form1 takes no input\n"  // the click
            "ignored: Form1 takes no input\n"  // the menu
            "ignored: Form1 takes no input\n"  // the close box
            "msgbox 48 \"Pictavo\" \"hello\"\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

TEST(ModalLoop, TheKeyboardGoesToTheModalWindow) {
  // Space on Form2's focused button clicks it: the window hides and its Show returns.
  const ScriptResult result = RunScript(R"(start
click Form1.Command1
expect ActiveControl = "Form2.Command1"
key Space
expect Form2.Visible = False
expect Form1.Text1.Text = "back"
expect ActiveForm = "Form1"
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// Three windows are stacked here, and only Form3 takes input at first. Unloading it ends the inner
// wait alone: Text1 is still empty because Form1's handler waits on Form2, and Form1 stays blocked
// until Form2 hides.
TEST(ModalLoop, NestedModalWindowsReturnInnermostFirst) {
  const ScriptResult result = RunScript(R"(start
click Form1.Command1
click Form2.Command2
expect ActiveForm = "Form3"
click Form2.Command1
click Form3.Command1
expect Loaded(Form3) = False
expect Form1.Text1.Text = ""
click Form1.Command3
click Form2.Command1
expect Form1.Text1.Text = "back"
)");
  EXPECT_EQ(result.transcript, "ignored: Form2 takes no input\nignored: Form1 takes no input\n");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

// The third line runs inside the wait in both scripts, so the failing twin proves that an expect
// there still counts towards the status.
TEST(ModalLoop, TheFileMayEndWhileAModalWindowWaits) {
  const ScriptResult passed = RunScript("start\nclick Form1.Command1\nexpect Loaded(Form2) = True\n");
  EXPECT_EQ(passed.status, ScenarioStatus::Passed);
  EXPECT_EQ(passed.transcript, "");
  const ScriptResult failed = RunScript("start\nclick Form1.Command1\nexpect Loaded(Form2) = False\n");
  EXPECT_EQ(failed.status, ScenarioStatus::ExpectFailed);
  EXPECT_EQ(failed.transcript, "FAIL t.scn:3: Loaded(Form2) = True, expected False\n");
}

TEST(ModalLoop, AnErrorInsideTheWaitNamesItsOwnLine) {
  const ScriptResult result = RunScript("start\nclick Form1.Command1\nprint 1\nbogus\nprint 2\n");
  EXPECT_EQ(result.transcript, "1 = 1\nERROR t.scn:4: unknown command bogus\n");
  EXPECT_EQ(result.status, ScenarioStatus::Error);
}

// TimerSeconds starts as "3" and the handler sets it to "after" once Show returns, so reading "3"
// shows that the rest of the handler was skipped.
TEST(ModalLoop, TheProgramEndingInsideTheWaitEndsTheShowToo) {
  // The handler that showed the window does not go on after its Show.
  const ScriptResult result = RunScript(R"(start
click Form1.Command1
click Form2.Command3
expect Ended = True
expect TimerSeconds = "3"
expect Loaded(Form1) = False
click Form1.Command1
)");
  EXPECT_EQ(result.transcript, "end\nERROR t.scn:7: the program has ended\n");
}

// Timer1 ticks every 1000 ms, so waiting 2000 under the modal window gives two ticks.
TEST(ModalLoop, ATimerTickInsideTheWaitRuns) {
  const ScriptResult result = RunScript(R"(start
click Form1.Command2
click Form1.Command1
wait 2000
expect NextSlideIndex = 2
click Form2.Command1
expect TimerSeconds = "after"
)");
  EXPECT_EQ(result.transcript, "");
  EXPECT_EQ(result.status, ScenarioStatus::Passed);
}

}  // namespace
}  // namespace pictavo::scenario::testing
