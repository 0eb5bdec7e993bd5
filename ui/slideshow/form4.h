#pragma once
// The interval settings dialog. It is loaded hidden while the main window
// loads and stays loaded for the whole run: its text box holds the interval
// and its check box the endless option for the slideshow.
#include "platform/runtime/controls/check_box.h"
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/static_controls.h"
#include "platform/runtime/controls/text_box.h"
#include "platform/runtime/form.h"

namespace pictavo::app {

class Module1;

class Form4 : public Form {
 public:
  Form4(Runtime& runtime, Module1& module);

  TextBox Text1{*this, "Text1"};
  Label Label1{*this, "Label1"};
  HScrollBar HScroll1{*this, "HScroll1"};
  CheckBox Check1{*this, "Check1"};
  CommandButton Command1{*this, "Command1"};

  // form4.cpp
  void HScroll1_Change();
  void Check1_Click();
  void Command1_Click();
  void Form_QueryUnload(bool& Cancel, int UnloadMode);

 private:
  void Design();
  Module1& m_;
};

}  // namespace pictavo::app
