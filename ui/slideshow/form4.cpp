// The interval settings dialog's handlers. The slider and the endless box
// take effect at once; a typed interval waits for OK.
#include "ui/shared/module1.h"
#include "platform/runtime/conversions.h"
#include "ui/slideshow/form4.h"

namespace pictavo::app {

namespace {
constexpr MessageStyle kExclamation = MessageStyle::Exclamation;
constexpr int kCloseBox = 0;  // the UnloadMode of the title-bar close box
}  // namespace

void Form4::HScroll1_Change() {
  Text1.SetText(SignedNumberText(HScroll1.GetValue()));
  m_.TimerSeconds = SignedNumberText(HScroll1.GetValue());
}

void Form4::Check1_Click() { m_.EndlessFlag = Check1.GetValue(); }

void Form4::Command1_Click() {
  const bool belowRange = LeadingNumber(Text1.Text()) < 1;
  const bool aboveRange = LeadingNumber(Text1.Text()) > 120;
  if (belowRange || aboveRange) {
    Rt().MsgBox("1 から 120 までの数値を入れてください。", kExclamation);
    return;
  }
  m_.TimerSeconds = TrimBlanks(Text1.Text());
  // A slider already at this value raises no change: the typed text then stays.
  HScroll1.SetValue(ToInt16(LeadingNumber(m_.TimerSeconds)));
  Hide();
}

// The dialog holds the slideshow's settings for the whole run, so the close
// box only hides it; a typed text that OK has not accepted is dropped.
void Form4::Form_QueryUnload(bool& Cancel, int UnloadMode) {
  if (UnloadMode != kCloseBox) return;
  Cancel = true;
  Text1.SetText(m_.TimerSeconds);
  Hide();
}

}  // namespace pictavo::app
