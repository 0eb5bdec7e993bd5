// The main window's load and unload, and the Exit command.
#include "ui/shared/module1.h"
#include "settings/settings_restore.h"
#include "settings/settings_save.h"
#include "ui/file_selection/form1.h"

namespace pictavo::app {

void Form1::Form_Load() {
  RestoreSettings(m_, *this);
  NextSlideIndex = 1;
}

void Form1::Form_Unload() {
  SaveSettings(m_, *this);
  Rt().End();
}

void Form1::MnuExit_Click() { Rt().Unload(*this); }

}  // namespace pictavo::app
