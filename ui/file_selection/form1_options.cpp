// The colour, help and about commands of the main window.
#include "app/module1.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

void Form1::MnuColor_Click() {}
void Form1::MnuHelpContents_Click() {}
void Form1::MnuAbout_Click() {}
void Form1::Command2_Click() {}

}  // namespace pictavo::app
