#pragma once
// The desktop program from its start to the main window shown (offscreen Qt
// platform), against a minimal Qt Widgets program that shows one window,
// and against one that shows a line of Japanese text. Each says on its
// output when its windows are drawn, which stops the clock, and leaves
// without tearing down. The time to a real end is a figure of its own: the
// program's end-probe build closes its main window once it shows and ends as
// always, its settings saved (checked), against the bare window closed and
// torn down.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

struct StartFigures {
  Figure start;       // to the window shown, against a bare window
  Figure startLabel;  // to the window shown, against a window with one line of Japanese text
  Figure startToEnd;  // to the process's end after its window closed, against the bare window's
};

StartFigures MeasureStart(const BenchOptions& options);

}  // namespace pictavo::bench
