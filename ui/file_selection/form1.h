#pragma once
// The file selection window: drive, folder and file lists, the display
// options, the slideshow's Start button and timer, the common dialog and the
// menu bar. While a picture is shown it lies parked above the screen and its
// file list keeps the keyboard.
#include <cstdint>

#include "platform/runtime/controls/check_box.h"
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/common_dialog.h"
#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/controls/static_controls.h"
#include "platform/runtime/controls/timer.h"
#include "platform/runtime/form.h"
#include "platform/runtime/menu.h"

namespace pictavo::app {

class Module1;

class Form1 : public Form {
 public:
  Form1(Runtime& runtime, Module1& module);

  FileListBox File1{*this, "File1"};
  DirListBox Dir1{*this, "Dir1"};
  DriveListBox Drive1{*this, "Drive1"};
  Label Label1{*this, "Label1"};
  CommandButton Command1{*this, "Command1"};
  Frame Frame1{*this, "Frame1"};
  CheckBox Check1{*this, "Check1"};
  CommandButton Command2{*this, "Command2"};
  Label Label2{*this, "Label2"};
  CheckBox Check2{*this, "Check2"};
  Shape Shape1{*this, "Shape1"};
  Timer Timer1{*this, "Timer1"};
  CommonDialog CommonDialog1{*this, "CommonDialog1"};

  Menu MnuFile{*this, "MnuFile"};
  Menu MnuExit{*this, "MnuExit", &MnuFile};
  Menu MnuSet{*this, "MnuSet"};
  Menu MnuTimer{*this, "MnuTimer", &MnuSet};
  Menu MnuSetSep1{*this, "MnuSetSep1", &MnuSet};
  Menu MnuColor{*this, "MnuColor", &MnuSet};
  Menu MnuHelp{*this, "MnuHelp"};
  Menu MnuHelpContents{*this, "MnuHelpContents", &MnuHelp};
  Menu MnuHelpSep1{*this, "MnuHelpSep1", &MnuHelp};
  Menu MnuAbout{*this, "MnuAbout", &MnuHelp};

  // The file list index that the next slideshow tick selects.
  int16_t NextSlideIndex = 0;

  // Window (form1_window.cpp).
  void Form_Load();
  void Form_Unload();
  void MnuExit_Click();

  // The lists (form1_lists.cpp).
  void Drive1_Change();
  void Dir1_Change();
  void Dir1_KeyPress(int KeyAscii);
  void File1_Click();
  void File1_KeyDown(int KeyCode, int Shift);

  // Options, about box and help (form1_options.cpp).
  void MnuColor_Click();
  void MnuHelpContents_Click();
  void MnuAbout_Click();
  void Command2_Click();

  // Slideshow (ui/slideshow/form1_slideshow.cpp).
  void Command1_Click();
  void Timer1_Timer();
  void MnuTimer_Click();

  // Viewer mode is the parked position: Top equal to minus Height.
  bool InViewerMode() const;

 private:
  void Design();
  void ConnectHandlers();
  Module1& m_;
};

}  // namespace pictavo::app
