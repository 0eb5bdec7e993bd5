// Pause and resume of a running slideshow.
#include "app/module1.h"
#include "ui/viewer/form2.h"

namespace pictavo::app {

void Form2::MnuReStart_Click() {}

}  // namespace pictavo::app
