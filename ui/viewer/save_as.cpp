// Save as bitmap: the shown picture written under a name from the save dialog.
#include "app/module1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

void Form2::MnuSaveAs_Click() {}

}  // namespace pictavo::app
