#pragma once
// The about box: the program's name and version, a copyright and a contact
// line, the icon and the OK button.
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/static_controls.h"
#include "platform/runtime/form.h"

namespace pictavo::app {

class Module1;

class Form3 : public Form {
 public:
  // The window factory passes the shared module to every window; the box
  // itself needs none of it.
  Form3(Runtime& runtime, Module1&);

  CommandButton Command1{*this, "Command1"};
  Label Label1{*this, "Label1"};
  Label Label2{*this, "Label2"};
  Label Label3{*this, "Label3"};
  Image Image1{*this, "Image1"};
  Line Line1{*this, "Line1"};

  void Command1_Click();  // form3.cpp

 private:
  void Design();
};

}  // namespace pictavo::app
