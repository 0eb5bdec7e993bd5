// Pause and resume of a running slideshow. The item's caption is the only
// record of which of the two it offers.
#include "ui/shared/module1.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

namespace {
constexpr const char* kPause = "一時停止";
constexpr const char* kResume = "再開";
}  // namespace

void Form2::MnuReStart_Click() {
  if (MnuReStart.Caption() == kPause) {
    m_.GetForm1().Timer1.SetEnabled(false);
    MnuReStart.SetCaption(kResume);
  } else {
    // The next tick comes one full interval from now.
    m_.GetForm1().Timer1.SetEnabled(true);
    MnuReStart.SetCaption(kPause);
  }
}

}  // namespace pictavo::app
