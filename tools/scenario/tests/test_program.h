#pragma once
// Small windows of the runner's own tests, standing in for the real program:
// a main window with lists, a timer, menus, a pop-up and a button that shows
// a modal dialog, which can show a second modal window over itself.
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/controls/check_box.h"
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/common_dialog.h"
#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/controls/picture_box.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/text_box.h"
#include "platform/runtime/controls/timer.h"
#include "platform/runtime/form.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/menu.h"
#include "tools/scenario/scenario_program.h"

namespace pictavo::scenario::testing {

class TestProgram;

// Form1: Command1 shows Form2 modal and writes "back" into Text1 (and
// "after" into TimerSeconds) when that returns; Command2 starts Timer1 (1000 ms, each tick counts NextSlideIndex);
// Command3 shows a message; Command4 opens the colour dialog; Command5 ends
// the program from inside a handler; a right press on Picture1 opens
// MnuPopup (MnuA, MnuB, and MnuHidden which is not visible); MnuExit unloads
// the window, whose Unload ends the program.
class MainWindow : public Form {
 public:
  MainWindow(Runtime& runtime, TestProgram& program);
  TestProgram& program;
  CommandButton Command1{*this, "Command1"};
  CommandButton Command2{*this, "Command2"};
  CommandButton Command3{*this, "Command3"};
  CommandButton Command4{*this, "Command4"};
  CommandButton Command5{*this, "Command5"};
  TextBox Text1{*this, "Text1"};
  DriveListBox Drive1{*this, "Drive1"};
  FileListBox File1{*this, "File1"};
  HScrollBar HScroll1{*this, "HScroll1"};
  PictureBox Picture1{*this, "Picture1"};
  Timer Timer1{*this, "Timer1"};
  CommonDialog CommonDialog1{*this, "CommonDialog1"};
  Menu MnuFile{*this, "MnuFile"};
  Menu MnuExit{*this, "MnuExit", &MnuFile};
  Menu MnuPopup{*this, "MnuPopup"};
  Menu MnuA{*this, "MnuA", &MnuPopup};
  Menu MnuB{*this, "MnuB", &MnuPopup};
  Menu MnuHidden{*this, "MnuHidden", &MnuPopup};
};

// Form2: Command1 hides it (its modal Show returns), Command2 shows Form3
// modal over it, Command3 ends the program, Check1 a box to toggle.
class DialogWindow : public Form {
 public:
  DialogWindow(Runtime& runtime, TestProgram& program);
  CommandButton Command1{*this, "Command1"};
  CommandButton Command2{*this, "Command2"};
  CommandButton Command3{*this, "Command3"};
  CheckBox Check1{*this, "Check1"};
};

// Form3: Command1 unloads it.
class InnerWindow : public Form {
 public:
  explicit InnerWindow(Runtime& runtime);
  CommandButton Command1{*this, "Command1"};
};

class TestProgram : public ScenarioProgram {
 public:
  explicit TestProgram(Runtime& runtime);
  void Main() override;
  std::optional<Value> SharedVariable(const std::string& name) const override;

  Runtime& runtime;
  FormSlot<MainWindow> form1;
  FormSlot<DialogWindow> form2;
  FormSlot<InnerWindow> form3;
  int16_t ticks = 0;
  std::string timerSeconds = "3";
};

std::unique_ptr<ScenarioProgram> MakeTestProgram(Runtime& runtime);

}  // namespace pictavo::scenario::testing
