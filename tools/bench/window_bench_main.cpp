// pictavo-bench-window: the figures taken in the program's real windows (on
// the display it is given: pictavo-bench starts an Xvfb of its own), each
// against a reference measured in the same run. Prints the same figure lines
// as pictavo-bench, which relays them.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/bench/bench_options.h"
#include "tools/bench/folder_figures.h"
#include "tools/bench/step_painted_figure.h"

using namespace pictavo::bench;

int main(int argc, char* argv[]) {
  BenchOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      options = QuickOptions(options);
    } else {
      std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
      return 2;
    }
  }
  QApplication application(argc, argv);
  try {
    PrintFigure(MeasureSteppingPainted(options));
    for (const Figure& figure : MeasureHugeFolders(options)) PrintFigure(figure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pictavo-bench-window: %s\n", error.what());
    return 1;
  }
  return 0;
}
