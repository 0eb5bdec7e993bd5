#pragma once
// The program on Qt as the start figures run it: the real program, which
// says "shown" on its output once its shown windows are drawn, and then
// either leaves at once, without the ending (saving the settings) that is no
// part of starting, or closes its main window as a window manager would and
// ends as the program always does.
#include "platform/qt/qt_desktop.h"

namespace pictavo::bench {

class ProbeDesktop : public qt::QtDesktop {
 public:
  enum class Ending { LeaveAtOnce, CloseMainWindow };
  ProbeDesktop(char* programName, Ending ending) : QtDesktop(programName), ending_(ending) {}

  int Run() override;

 private:
  Ending ending_;
};

// The probe's main: the program's entry on this desktop.
int RunProbe(int argc, char* argv[], ProbeDesktop::Ending ending);

}  // namespace pictavo::bench
