// The about box's OK button. The close box unloads the box as well, by the
// run time's default.
#include "ui/shared/module1.h"
#include "ui/file_selection/form3.h"

namespace pictavo::app {

void Form3::Command1_Click() { Rt().Unload(*this); }

}  // namespace pictavo::app
