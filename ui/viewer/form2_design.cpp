// The design of the viewer window, as its design table gives it.
#include "ui/shared/module1.h"
#include "ui/shared/resources.h"
#include "ui/place.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

// Builds the viewer window's starting state and ties its events to the handler methods. The
// constructor sets up window, controls and menu first and connects the handlers last. The window's
// position and size set here are only starting values, which ShowPicture replaces when it lays out
// a picture.
Form2::Form2(Runtime& runtime, Module1& module) : Form(runtime, "Form2"), m_(module) {
  // Must come before ConnectHandlers: a Change raised by setting VScroll1's value would otherwise
  // reach VScroll1_Change, which fails with ObjectNotSet while no box is presenting.
  Design();
  ConnectHandlers();
}

void Form2::Design() {
  SetBorderStyle(0);
  SetControlBox(false);
  SetShowInTaskbar(false);
  SetCaption("");
  SetAccessibleName("画像の表示");  // the window has no caption; the picture is named by its file
  SetLeft(1680);
  SetTop(2895);
  SetClientSize(4950, 3450);

  //    control    left   top   width   height  tab index
  Place(Command1,  4620, 3150,   255,    255,   3);
  Place(HScroll1,   -30, 3150,  4635,    255,   2);
  // ShowPicture keeps the width of 255 and places the bar by it: on a screen 15360 wide, its left
  // becomes 15105.
  Place(VScroll1,  4620,    0,   255,   3135,   1);
  Place(Picture1,  1560, 1080,   735,    735,   0);
  Place(Picture3,  2610, 1080,   735,    735,   4);
  Place(Image1,     870,  180,   480,    480);

  VScroll1.SetMax(4000);
  VScroll1.SetSmallChange(10);
  VScroll1.SetLargeChange(100);
  VScroll1.SetValue(2000);
  Picture1.SetVisible(false);
  Picture1.SetAutoRedraw(true);
  // The box grows to its picture, and ShowPicture reads that size to centre it and to decide which
  // bars are needed.
  Picture1.SetAutoSize(true);
  Picture3.SetVisible(false);
  Picture3.SetAutoRedraw(true);
  Picture3.SetAutoSize(true);
  Picture3.SetBorderStyle(0);
  Picture3.SetForeColor(kWindowTextColor);
  Image1.SetPicture(BlankCursorIcon(Rt()));
  Command1.SetAccessibleName("スクロールバーの切り替え");
  HScroll1.SetAccessibleName("横スクロールバー");
  VScroll1.SetAccessibleName("縦スクロールバー");

  MnuPup.SetCaption("Frm2Pup");
  MnuPup.SetVisible(false);
  MnuPup.SetEnabled(false);
  MnuNext.SetCaption("次を表示");
  MnuPrev.SetCaption("前を表示");
  MnuReStart.SetCaption("一時停止");
  MnuReStart.SetVisible(false);
  // Hidden together with MnuSaveAs during a slideshow, so that two separators never meet.
  MnuSep1.SetCaption("-");
  MnuSaveAs.SetCaption("名前を付けて保存");
  MnuSep2.SetCaption("-");
  MnuFileSelect.SetCaption("初期画面に戻る");
}

void Form2::ConnectHandlers() {
  Load.Connect(this, &Form2::Form_Load);
  QueryUnload.Connect(this, &Form2::Form_QueryUnload);
  Unload.Connect(this, &Form2::Form_Unload);
  DblClick.Connect(this, &Form2::Form_DblClick);
  Picture1.DblClick.Connect(this, &Form2::Picture1_DblClick);
  Picture3.DblClick.Connect(this, &Form2::Picture3_DblClick);
  // With KeyPreview on, a key pressed in a picture or bar runs Form_KeyDown first, then that
  // control's own handler.
  KeyDown.Connect(this, &Form2::Form_KeyDown);
  Picture1.KeyDown.Connect(this, &Form2::Picture1_KeyDown);
  Picture3.KeyDown.Connect(this, &Form2::Picture3_KeyDown);
  HScroll1.KeyDown.Connect(this, &Form2::HScroll1_KeyDown);
  VScroll1.KeyDown.Connect(this, &Form2::VScroll1_KeyDown);
  MouseDown.Connect(this, &Form2::Form_MouseDown);
  Picture1.MouseDown.Connect(this, &Form2::Picture1_MouseDown);
  Picture3.MouseDown.Connect(this, &Form2::Picture3_MouseDown);
  HScroll1.Change.Connect(this, &Form2::HScroll1_Change);
  VScroll1.Change.Connect(this, &Form2::VScroll1_Change);
  Command1.Click.Connect(this, &Form2::Command1_Click);
  MnuNext.Click.Connect(this, &Form2::MnuNext_Click);
  MnuPrev.Click.Connect(this, &Form2::MnuPrev_Click);
  MnuReStart.Click.Connect(this, &Form2::MnuReStart_Click);
  MnuSaveAs.Click.Connect(this, &Form2::MnuSaveAs_Click);
  MnuFileSelect.Click.Connect(this, &Form2::MnuFileSelect_Click);
}

}  // namespace pictavo::app
