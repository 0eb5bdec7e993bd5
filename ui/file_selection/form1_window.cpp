// The main window's load and unload, and the Exit command.
#include "app/module1.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

void Form1::Form_Load() {
  // The lists open the program's folder, as on a first run.
  Dir1.SetPath(Rt().AppPath());
  File1.SetPath(Dir1.Path());
  Drive1.SetDrive(Dir1.Path());  // any path picks the drive that holds it
  NextSlideIndex = 1;
}

void Form1::Form_Unload() { Rt().End(); }

void Form1::MnuExit_Click() { Rt().Unload(*this); }

}  // namespace pictavo::app
