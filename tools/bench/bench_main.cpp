// pictavo-bench: the figures that show stepping is instant and nothing
// grows, each against a reference measured in the same run. `--quick` is the
// smaller run CI makes (under a minute), its figures named by the smaller
// pictures it decodes. tools/bench/README.md tells what each figure is.
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/bench/bench_options.h"
#include "tools/bench/jpeg_figures.h"
#include "tools/bench/listing_figure.h"
#include "tools/bench/soak_figure.h"
#include "tools/bench/start_figure.h"
#include "tools/bench/window_figures.h"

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
#ifdef PICTAVO_PROGRAM
  options.pictavoProgram = PICTAVO_PROGRAM;
  options.minimalWindowProgram = PICTAVO_MINIMAL_WINDOW_PROGRAM;
  options.labelWindowProgram = PICTAVO_LABEL_WINDOW_PROGRAM;
  options.endProbeProgram = PICTAVO_END_PROBE_PROGRAM;
  options.windowFiguresProgram = PICTAVO_WINDOW_FIGURES_PROGRAM;
#endif
  // Metafile text and icons need the GUI part of Qt, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    const JpegFigures jpeg = MeasureJpegPresentation(options);
    PrintFigure(jpeg.cold);
    PrintFigure(jpeg.freshPixels);
    PrintFigure(jpeg.step);
    PrintFigure(MeasureListing(options));
    if (options.pictavoProgram.empty())
      std::fprintf(stderr, "start: not measured, the desktop program is not built\n");
    else {
      const StartFigures start = MeasureStart(options);
      PrintFigure(start.start);
      PrintFigure(start.startLabel);
      PrintFigure(start.startToEnd);
    }
    PrintFigure(MeasureSoak(options));
    if (!options.windowFiguresProgram.empty()) RelayWindowFigures(options.windowFiguresProgram, options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pictavo-bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
