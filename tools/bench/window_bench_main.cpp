// pictavo-bench-window: the figures taken in the program's real windows (on
// the display it is given: pictavo-bench starts an Xvfb of its own), each
// against a reference measured in the same run. Prints the same figure lines
// as pictavo-bench, which relays them. One group of figures a run: the
// program's end quits the application, which leaves no event loop to run.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/bench/bench_options.h"
#include "tools/bench/folder_figures.h"
#include "tools/bench/step_painted_figure.h"
#include "tools/bench/stepping_figures.h"

using namespace pictavo::bench;

int main(int argc, char* argv[]) {
  BenchOptions options;
  std::string group;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      options = QuickOptions(options);
    } else if (group.empty() && (std::strcmp(argv[i], "folders") == 0 || std::strcmp(argv[i], "painted") == 0 ||
                                  std::strcmp(argv[i], "stepping") == 0)) {
      group = argv[i];
    } else {
      std::fprintf(stderr, "usage: %s [--quick] folders|painted|stepping\n", argv[0]);
      return 2;
    }
  }
  QApplication application(argc, argv);
  try {
    if (group == "folders")
      for (const Figure& figure : MeasureHugeFolders(options)) PrintFigure(figure);
    else if (group == "painted")
      PrintFigure(MeasureSteppingPainted(options));
    else if (QGuiApplication::platformName() == "xcb")
      for (const Figure& figure : MeasureStepping(options)) PrintFigure(figure);
    else
      std::fprintf(stderr, "stepping: not measured, no X display\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pictavo-bench-window: %s\n", error.what());
    return 1;
  }
  return 0;
}
