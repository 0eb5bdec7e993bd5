#pragma once
// The desktop program from its start to the main window shown (offscreen Qt
// platform), against a minimal Qt Widgets program that shows one window,
// and against one that shows a line of Japanese text. Each says on its
// output when its windows are drawn, which stops the clock, and leaves
// without tearing down.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

struct StartFigures {
  Figure start;       // to the window shown, against a bare window
  Figure startLabel;  // to the window shown, against a window with one line of Japanese text
};

StartFigures MeasureStart(const BenchOptions& options);

}  // namespace pictavo::bench
