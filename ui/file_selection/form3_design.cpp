// The design of the about box, as its design table gives it.
#include "ui/shared/module1.h"
#include "ui/shared/resources.h"
#include "ui/file_selection/form3.h"
#include "ui/place.h"

namespace pictavo::app {

Form3::Form3(Runtime& runtime, Module1&) : Form(runtime, "Form3") {
  Design();
  Command1.Click.Connect(this, &Form3::Command1_Click);
}

void Form3::Design() {
  SetCaption("Pictavo バージョン情報");
  SetBorderStyle(3);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetFont(Font{"ＭＳ ゴシック", 9.75f, 128, false});
  // Decoded once: a picture shares its immutable image, so the window and
  // the image can show the same one.
  const Picture icon = ProgramIcon(Rt());
  SetIcon(icon);
  SetClientSize(4560, 3060);

  //    control    left   top   width   height  tab index
  Place(Command1,  1620, 2160,  1395,    435,   0);
  Place(Label1,    1230,  240,  2895,    315,   1);
  Place(Label2,    1230,  660,  2895,    315,   2);
  Place(Label3,     390, 1080,  3735,    315,   3);
  Place(Image1,     240,  240,   480,    480);
  Line1.SetPoints(60, 1620, 4500, 1620);

  Command1.SetCaption("O K");
  Label1.SetCaption("Pictavo Version 1.02");
  // One line each at this font: about 29 and 38 half-width characters.
  Label2.SetCaption("Copyright (C) 2026 Pictavo");
  Label3.SetCaption("連絡先: support@pictavo.example");
  Image1.SetPicture(icon);
}

}  // namespace pictavo::app
