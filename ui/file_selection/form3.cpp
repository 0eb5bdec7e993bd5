// The about box's OK button.
#include "app/module1.h"
#include "ui/file_selection/form3.h"

namespace pictavo::app {

void Form3::Command1_Click() {}

}  // namespace pictavo::app
