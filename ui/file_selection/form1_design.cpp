// The design of the file selection window, as its design table gives it.
#include "ui/shared/module1.h"
#include "ui/shared/resources.h"
#include "ui/file_selection/form1.h"
#include "ui/place.h"

namespace pictavo::app {

// Builds the window in two steps once its controls exist as members: Design sets the properties
// and places the controls, then ConnectHandlers ties their events to the methods of Form1. The
// order matters, because a property set in Design, such as the file pattern, cannot reach a
// handler that is not connected yet. InViewerMode reads the window's position, not a stored flag.
Form1::Form1(Runtime& runtime, Module1& module) : Form(runtime, "Form1"), m_(module) {
  Design();
  ConnectHandlers();
}

void Form1::Design() {
  SetCaption("Pictavo");
  SetBorderStyle(1);
  SetMaxButton(false);
  SetStartUpPosition(2);
  SetBackColor(kLightGrey);
  SetFont(Font{"ＭＳ ゴシック", 9.75f, 128, false});
  // Decoded once: a picture shares its immutable image, so the window and
  // the button can show the same one.
  const Picture icon = ProgramIcon(Rt());
  SetIcon(icon);
  SetKeyPreview(false);

  //    control    left   top   width   height  tab index
  Place(File1,      420,  480,  2715,   2430,   0);
  Place(Dir1,      3300,  480,  2715,   2115,   1);
  Place(Drive1,    3300, 2580,  2715,    315,   2);
  Place(Label1,     420,  300,  5595,    375,   3);
  Place(Command1,  2460, 3360,  1215,    495,   4);
  // The frame runs from -60 to 6615, past both sides of the 6510 wide client area, and from -60 to
  // 60 in height, so only its lower part falls inside the window.
  Place(Frame1,     -60,  -60,  6675,    120,   5);
  Place(Check1,     450, 3180,  1875,    375,   6);
  Place(Command2,  5070, 3330,   510,    510,   7);
  Place(Label2,    3780, 3360,  1095,    255,   8);
  Place(Check2,     450, 3660,  1875,    375,   9);
  // Shape1 is placed without a tab index; the controls above are numbered 0 to 9 without a gap.
  Place(Shape1,    4200, 3600,   315,    255);
  SetClientSize(6510, 4335);

  File1.SetPattern("*.bmp;*.jpg;*.gif;*.ico;*.wmf;*.jpeg;*.jpe;*.jfif;*.dib;*.cur");
  // For a screen reader: the lists by what they hold.
  File1.SetAccessibleName("ファイル一覧");
  Dir1.SetAccessibleName("フォルダー一覧");
  Drive1.SetAccessibleName("ドライブ一覧");
  // Label1 starts hidden because it covers the top of the lists: it reaches down to 675, while
  // File1 and Dir1 begin at 480.
  Label1.SetVisible(false);
  Label1.SetBorderStyle(1);
  Label1.SetBackColor(kHighlightColor);
  Label1.SetForeColor(kHighlightTextColor);
  Command1.SetCaption("スタート");
  Command1.SetToolTipText("スライドショー");
  Check1.SetCaption("ﾏｳｽｶｰｿﾙ非表示");
  Command2.SetStyle(1);
  Command2.SetPicture(icon);
  // Command2 has no caption, only the icon, so this text is what names it in words.
  Command2.SetToolTipText("ﾊﾞｰｼﾞｮﾝ情報");
  Label2.SetCaption("画像枠の色");
  Label2.SetAlignment(2);
  Label2.SetBackStyle(0);
  Check2.SetCaption("画像枠の立体表示");
  Shape1.SetBackStyle(1);
  Shape1.SetBackColor(kButtonFaceColor);
  // Disabled at first, so no tick moves the slideshow until the timer is enabled.
  Timer1.SetEnabled(false);
  Timer1.SetInterval(3000);

  MnuFile.SetCaption("ﾌｧｲﾙ(&F)");
  MnuExit.SetCaption("終了(&X)");
  MnuSet.SetCaption("設定(&S)");
  MnuTimer.SetCaption("ﾀｲﾏｰ設定(&T)");
  MnuSetSep1.SetCaption("-");
  MnuColor.SetCaption("画像枠の色(&C)");
  MnuHelp.SetCaption("ﾍﾙﾌﾟ(&H)");
  MnuHelpContents.SetCaption("目次(&C)");
  MnuHelpSep1.SetCaption("-");
  MnuAbout.SetCaption("ﾊﾞｰｼﾞｮﾝ情報(&A)");
}

// Check1 and Check2 get no handler here, and neither do the two separators or the top-level menus.
void Form1::ConnectHandlers() {
  Load.Connect(this, &Form1::Form_Load);
  Unload.Connect(this, &Form1::Form_Unload);
  Drive1.Change.Connect(this, &Form1::Drive1_Change);
  Dir1.Change.Connect(this, &Form1::Dir1_Change);
  Dir1.KeyPress.Connect(this, &Form1::Dir1_KeyPress);
  File1.Click.Connect(this, &Form1::File1_Click);
  File1.KeyDown.Connect(this, &Form1::File1_KeyDown);
  Command1.Click.Connect(this, &Form1::Command1_Click);
  Command2.Click.Connect(this, &Form1::Command2_Click);
  Timer1.Tick.Connect(this, &Form1::Timer1_Timer);
  MnuExit.Click.Connect(this, &Form1::MnuExit_Click);
  MnuTimer.Click.Connect(this, &Form1::MnuTimer_Click);
  MnuColor.Click.Connect(this, &Form1::MnuColor_Click);
  MnuHelpContents.Click.Connect(this, &Form1::MnuHelpContents_Click);
  MnuAbout.Click.Connect(this, &Form1::MnuAbout_Click);
}

// The comparison is exact, so the window must be parked at precisely minus its height: with Height
// 5000, Top -5000 is viewer mode and -4999 is not. ToSingle brings the negated height to single
// precision for the comparison. File1_KeyDown chooses the meaning of a key by this result.
bool Form1::InViewerMode() const { return Top() == ToSingle(-Height()); }

}  // namespace pictavo::app
