// The drive, folder and file lists of the main window.
#include "app/module1.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

void Form1::Drive1_Change() {}
void Form1::Dir1_Change() {}
void Form1::Dir1_KeyPress(int /*KeyAscii*/) {}
void Form1::File1_Click() {}
void Form1::File1_KeyDown(int /*KeyCode*/, int /*Shift*/) {}

}  // namespace pictavo::app
