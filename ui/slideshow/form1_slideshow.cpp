// The slideshow's Start button and timer, and the interval command. The show
// never loads a picture itself: it selects entries of the file list, and the
// list's click handler presents them.
#include "ui/shared/module1.h"
#include "platform/runtime/conversions.h"
#include "ui/file_selection/form1.h"
#include "ui/slideshow/form4.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

namespace {
constexpr MessageStyle kExclamation = MessageStyle::Exclamation;
}  // namespace

void Form1::Command1_Click() {
  if (File1.ListCount() == 0) {
    Rt().MsgBox("画像ファイルがありません。", kExclamation);
    return;
  }
  // The show is watched like any presentation: the file list takes the
  // keyboard, as a click on a file gives it, so that Esc, the arrows and Space
  // work while it runs. Left on this button, Esc did nothing and Space pressed
  // Start once more.
  File1.SetFocus();
  m_.GetForm2().MnuReStart.SetVisible(true);
  Timer1.SetInterval(ToInt32(LeadingNumber(m_.GetForm4().Text1.Text()) * 1000));

  int selected = 0;
  while (selected < File1.ListCount() && !File1.Selected(selected)) ++selected;
  if (selected < File1.ListCount()) {
    // Selecting the selected entry again would present nothing.
    m_.ShowPicture();
    NextSlideIndex = ToInt16(selected + 1);
    if (File1.ListCount() == NextSlideIndex) {
      // The last file was selected: the show goes on from the first, endless or not.
      File1.SetSelected(0, true);
      NextSlideIndex = 1;
    }
  } else {
    File1.SetSelected(0, true);
    NextSlideIndex = 1;
  }
  Timer1.SetEnabled(true);
}

// A tick that comes while an earlier one is still presenting (a message box
// of ShowPicture is open) is dropped by the timer itself.
void Form1::Timer1_Timer() {
  // An index beyond the list (the list changed under the show) is its end too.
  if (NextSlideIndex < File1.ListCount()) {
    File1.SetSelected(NextSlideIndex, true);
    NextSlideIndex = ToInt16(NextSlideIndex + 1);
    return;
  }
  // An emptied list has nothing to start over with: the show ends.
  if (m_.GetForm4().Check1.GetValue() == 1 && File1.ListCount() > 0) {
    File1.SetSelected(0, true);
  } else {
    m_.ReturnToFileSelection();
  }
  NextSlideIndex = 1;
}

void Form1::MnuTimer_Click() {
  m_.GetForm4().Text1.SetText(m_.TimerSeconds);
  m_.GetForm4().HScroll1.SetValue(ToInt16(LeadingNumber(m_.TimerSeconds)));
  m_.GetForm4().Show(ShowMode::Modal);
}

}  // namespace pictavo::app
