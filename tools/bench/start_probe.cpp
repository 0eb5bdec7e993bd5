// pictavo-start-probe: the program, leaving once its windows are drawn.
#include "tools/bench/probe_desktop.h"

int main(int argc, char* argv[]) {
  return pictavo::bench::RunProbe(argc, argv, pictavo::bench::ProbeDesktop::Ending::LeaveAtOnce);
}
