// The slideshow's Start button and timer, and the interval command.
#include "app/module1.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

void Form1::Command1_Click() {}
void Form1::Timer1_Timer() {}
void Form1::MnuTimer_Click() {}

}  // namespace pictavo::app
