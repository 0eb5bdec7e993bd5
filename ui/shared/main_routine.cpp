// Main: the program's start.
#include "ui/shared/module1.h"
#include "platform/runtime/backend.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

void Module1::Main() {
  // The first reference loads the viewer, hidden; the item is hidden by design already.
  GetForm2().MnuReStart.SetVisible(false);
  if (Rt().PrevInstance()) {
    Rt().MsgBox("Pictavo は既に起動されています。\r\n複数起動することは出来ません。",
                MessageStyle::Exclamation);
    Rt().End();
  }
  GetForm1().Show();
}

}  // namespace pictavo::app
