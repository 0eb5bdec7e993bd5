// pictavo: the desktop program on Qt. The program's entry (app/) does the
// rest; the desktop it is handed makes nothing of Qt until the command line
// asks for windows.
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "platform/qt/qt_desktop.h"

int main(int argc, char* argv[]) {
  pictavo::qt::QtDesktop desktop(argv[0]);
  return pictavo::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc), desktop);
}
