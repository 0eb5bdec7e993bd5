#include "tools/bench/probe_desktop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_entry.h"

namespace pictavo::bench {

int ProbeDesktop::Run() {
  // The first turn of the event loop comes once the shown windows are drawn.
  QTimer::singleShot(0, [this] {
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    if (ending_ == Ending::LeaveAtOnce) std::_Exit(0);
    // At the start the main window is the one window shown.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible()) {
        window->close();
        break;
      }
  });
  return QtDesktop::Run();
}

int RunProbe(int argc, char* argv[], ProbeDesktop::Ending ending) {
  ProbeDesktop desktop(argv[0], ending);
  return app::RunProgram(std::vector<std::string>(argv + 1, argv + argc), desktop);
}

}  // namespace pictavo::bench
