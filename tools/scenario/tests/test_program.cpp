/*
 * Builds the small program that the runner tests drive: three windows whose handlers show, hide
 * and unload each other. The windows share one TestProgram, which owns the form slots and the two
 * values, ticks and timerSeconds, that scripts read through SharedVariable. Main shows Form1, and
 * everything after that starts from input or the timer.
 */
#include "tools/scenario/tests/test_program.h"

#include "platform/runtime/runtime.h"

namespace pictavo::scenario::testing {

MainWindow::MainWindow(Runtime& runtime, TestProgram& owner) : Form(runtime, "Form1"), program(owner) {
  SetCaption("Main");
  Command1.SetTabIndex(0);
  File1.SetTabIndex(1);
  Text1.SetTabIndex(2);
  MnuPopup.SetVisible(false);
  MnuHidden.SetVisible(false);
  File1.SetPattern("*.txt");
  Timer1.SetEnabled(false);
  Timer1.SetInterval(1000);
  HScroll1.SetMax(100);
  Load.Connect([this] {
    FileSystem& files = Rt().Files();
    File1.SetPath(files.CurrentFolder(files.CurrentDrive()));
  });
  // MnuExit and the close box both unload this window, so both end the program here.
  Unload.Connect([this] { Rt().End(); });
  Command1.Click.Connect([this] {
    // Show returns only once Form2 is hidden or unloaded, so the two lines below mark that moment
    // for the tests.
    program.form2().Show(ShowMode::Modal);
    Text1.SetText("back");
    program.timerSeconds = "after";
  });
  Command2.Click.Connect([this] { Timer1.SetEnabled(true); });
  Command3.Click.Connect([this] { Rt().MsgBox("hello", MessageStyle::Exclamation); });
  Command4.Click.Connect([this] { CommonDialog1.ShowColor(); });
  Command5.Click.Connect([this] { Rt().End(); });
  Timer1.Tick.Connect([this] { ++program.ticks; });
  Picture1.MouseDown.Connect([this](int button, int, float, float) {
    if (button == static_cast<int>(MouseButton::Right)) PopupMenu(MnuPopup);
  });
  MnuExit.Click.Connect([this] { Rt().Unload(*this); });
  MnuA.Click.Connect([this] { Text1.SetText("A"); });
  MnuB.Click.Connect([this] { Text1.SetText("B"); });
}

DialogWindow::DialogWindow(Runtime& runtime, TestProgram& program) : Form(runtime, "Form2") {
  SetCaption("Dialog");
  // Hiding ends the modal wait but leaves the window loaded, unlike the Unload in Form3.
  Command1.Click.Connect([this] { Hide(); });
  // The capture refers to the TestProgram itself, not to the parameter, so it stays valid after
  // the constructor returns.
  Command2.Click.Connect([&program] { program.form3().Show(ShowMode::Modal); });
  Command3.Click.Connect([this] { Rt().End(); });
}

InnerWindow::InnerWindow(Runtime& runtime) : Form(runtime, "Form3") {
  Command1.Click.Connect([this] { Rt().Unload(*this); });
}

TestProgram::TestProgram(Runtime& rt)
    : runtime(rt),
      form1(rt, "Form1", [this] { return std::make_unique<MainWindow>(runtime, *this); }),
      form2(rt, "Form2", [this] { return std::make_unique<DialogWindow>(runtime, *this); }),
      form3(rt, "Form3", [this] { return std::make_unique<InnerWindow>(runtime); }) {}

void TestProgram::Main() {
  if (runtime.PrevInstance()) {
    runtime.MsgBox("already running", MessageStyle::Exclamation);
    runtime.End();
  }
  form1().Show();
}

// An empty optional means that the name is unknown, while Value(Nothing{}) is a known variable
// that holds nothing.
std::optional<Value> TestProgram::SharedVariable(const std::string& name) const {
  if (name == "NextSlideIndex") return Value(ticks);
  if (name == "TimerSeconds") return Value(timerSeconds);
  if (name == "EndlessFlag") return Value(int16_t{0});
  if (name == "CurrentPictureBox") return Value(Nothing{});
  return std::nullopt;
}

std::unique_ptr<ScenarioProgram> MakeTestProgram(Runtime& runtime) { return std::make_unique<TestProgram>(runtime); }

}  // namespace pictavo::scenario::testing
