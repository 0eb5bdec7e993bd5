// The design of the interval settings dialog, as its design table gives it.
#include "ui/shared/module1.h"
#include "ui/shared/resources.h"
#include "ui/place.h"
#include "ui/slideshow/form4.h"

namespace pictavo::app {

Form4::Form4(Runtime& runtime, Module1& module) : Form(runtime, "Form4"), m_(module) {
  Design();
  // Connected only after Design, so that its SetValue(3) doesn't run HScroll1_Change, which would
  // write "3" to both Text1 and the shared TimerSeconds.
  HScroll1.Change.Connect(this, &Form4::HScroll1_Change);
  Check1.Click.Connect(this, &Form4::Check1_Click);
  Command1.Click.Connect(this, &Form4::Command1_Click);
  QueryUnload.Connect(this, &Form4::Form_QueryUnload);
}

void Form4::Design() {
  SetCaption("タイマー設定");
  SetBorderStyle(3);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetStartUpPosition(2);
  SetFont(Font{"ＭＳ ゴシック", 9.75f, 128, false});
  SetIcon(ProgramIcon(Rt()));
  SetClientSize(3540, 3195);

  //    control    left   top   width   height  tab index
  Place(Command1,  1020, 2280,  1335,    495,   0);
  Place(Text1,     1260,  420,   852,    375,   1);
  Place(HScroll1,   660, 1020,  2055,    315,   2);
  Place(Check1,    1020, 1680,  1575,    315,   3);
  // No tab index is passed, so Place leaves the label's tab order untouched.
  Place(Label1,    2460,  540,   252,    252);

  Text1.SetAlignment(2);
  Text1.SetFont(Font{"ＭＳ ゴシック", 10.5f, 128, false});
  Label1.SetCaption("秒");
  // Neither the text box nor the slider has a caption, and Label1 shows only the unit, so each
  // gets a name of its own.
  Text1.SetAccessibleName("表示間隔（秒）");
  HScroll1.SetAccessibleName("表示間隔");
  // The same limits as the check in Command1_Click: an interval accepted there, 1 to 120, fits the
  // slider.
  HScroll1.SetMin(1);
  HScroll1.SetMax(120);
  HScroll1.SetSmallChange(1);
  HScroll1.SetLargeChange(5);
  // Agrees with the initial "3" of Module1's TimerSeconds.
  HScroll1.SetValue(3);
  Check1.SetCaption("エンドレス");
  Command1.SetCaption("O K");
  Command1.SetFont(Font{"Times New Roman", 8.25f, 0, false});
}

}  // namespace pictavo::app
