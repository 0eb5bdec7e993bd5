#pragma once
// The full-screen viewer window: two picture boxes (with and without the 3D
// frame), the scroll bars with their corner button, the blank cursor image
// and the pop-up menu.
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/picture_box.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/static_controls.h"
#include "platform/runtime/form.h"
#include "platform/runtime/menu.h"

namespace pictavo::app {

class Module1;

// A picture gets a scroll bar only when it exceeds the screen by more than
// this; the layout in ShowPicture and the bar handlers must agree on it.
inline constexpr double kScrollTolerance = 60;

class Form2 : public Form {
 public:
  Form2(Runtime& runtime, Module1& module);

  CommandButton Command1{*this, "Command1"};
  HScrollBar HScroll1{*this, "HScroll1"};
  VScrollBar VScroll1{*this, "VScroll1"};
  PictureBox Picture1{*this, "Picture1"};
  PictureBox Picture3{*this, "Picture3"};
  Image Image1{*this, "Image1"};

  Menu MnuPup{*this, "MnuPup"};
  Menu MnuNext{*this, "MnuNext", &MnuPup};
  Menu MnuPrev{*this, "MnuPrev", &MnuPup};
  Menu MnuReStart{*this, "MnuReStart", &MnuPup};
  Menu MnuSep1{*this, "MnuSep1", &MnuPup};
  Menu MnuSaveAs{*this, "MnuSaveAs", &MnuPup};
  Menu MnuSep2{*this, "MnuSep2", &MnuPup};
  Menu MnuFileSelect{*this, "MnuFileSelect", &MnuPup};

  // Window, keys, mouse, scrolling and the pop-up (form2_handlers.cpp).
  void Form_Load();
  void Form_QueryUnload(bool& Cancel, int UnloadMode);
  void Form_Unload();
  void Form_DblClick();
  void Picture1_DblClick();
  void Picture3_DblClick();
  void Form_KeyDown(int KeyCode, int Shift);
  void Picture1_KeyDown(int KeyCode, int Shift);
  void Picture3_KeyDown(int KeyCode, int Shift);
  void HScroll1_KeyDown(int KeyCode, int Shift);
  void VScroll1_KeyDown(int KeyCode, int Shift);
  void Form_MouseDown(int Button, int Shift, float X, float Y);
  void Picture1_MouseDown(int Button, int Shift, float X, float Y);
  void Picture3_MouseDown(int Button, int Shift, float X, float Y);
  void HScroll1_Change();
  void VScroll1_Change();
  void Command1_Click();
  void MnuNext_Click();
  void MnuPrev_Click();
  void MnuFileSelect_Click();

  // The pop-up menu opened from the keyboard (form2_handlers.cpp).
  void PopupAtTheScreenCentre();

  // Save as bitmap (save_as.cpp).
  void MnuSaveAs_Click();

  // Pause and resume (ui/slideshow/form2_restart.cpp).
  void MnuReStart_Click();

 private:
  void Design();
  void ConnectHandlers();
  Module1& m_;
};

}  // namespace pictavo::app
