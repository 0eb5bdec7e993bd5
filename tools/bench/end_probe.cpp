// pictavo-end-probe: the program, closing its main window once it is drawn.
#include "tools/bench/probe_desktop.h"

int main(int argc, char* argv[]) {
  return pictavo::bench::RunProbe(argc, argv, pictavo::bench::ProbeDesktop::Ending::CloseMainWindow);
}
