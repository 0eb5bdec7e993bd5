// The colour, help and about commands of the main window.
#include "ui/shared/module1.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/file_system.h"
#include "ui/file_selection/form1.h"
#include "ui/file_selection/form3.h"

namespace pictavo::app {

void Form1::MnuColor_Click() {
  // Set before the trap: Cancel must come back as an error, not as the old colour.
  CommonDialog1.SetCancelError(true);
  // The dialog preselects the colour it returned last (Flags 1), never the
  // swatch's: Color is only ever written by the dialog itself.
  RunTrapped({
      Do([this] { CommonDialog1.SetFlags(1); }),
      Do([this] { CommonDialog1.ShowColor(); }),
      Do([this] { Shape1.SetBackColor(CommonDialog1.GetColor()); }),
  },
  // Cancel or any failure: the swatch keeps its colour, nothing is said.
  [](const RuntimeError&, int) { return Flow::Leave(); });
}

void Form1::MnuHelpContents_Click() {
  CommonDialog1.SetHelpFile(JoinPath(Rt().AppPath(), "Pictavo.hlp"));
  CommonDialog1.SetHelpCommand(11);  // the help file's contents
  // No check that the file exists: the help viewer reports a missing one itself.
  CommonDialog1.ShowHelp();
}

void Form1::MnuAbout_Click() {
  // The first reference loads the box afresh from its design; centre it on
  // the screen, wherever this window stands.
  m_.GetForm3().SetTop((Rt().ScreenHeight() - m_.GetForm3().Height()) / 2);
  m_.GetForm3().SetLeft((Rt().ScreenWidth() - m_.GetForm3().Width()) / 2);
  // Returns once the box is gone; the box may already be unloaded then.
  m_.GetForm3().Show(ShowMode::Modal);
}

void Form1::Command2_Click() { MnuAbout_Click(); }

}  // namespace pictavo::app
