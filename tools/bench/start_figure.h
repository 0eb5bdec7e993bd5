#pragma once
// The desktop program from its start to the main window shown (offscreen Qt
// platform), against a minimal Qt Widgets program that shows one window,
// and against one that shows a line of Japanese text; all leave as soon as
// the shown windows are drawn.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

struct StartFigures {
  Figure start;       // against a bare window
  Figure startLabel;  // against a window with one line of Japanese text
};

StartFigures MeasureStart(const BenchOptions& options);

}  // namespace pictavo::bench
