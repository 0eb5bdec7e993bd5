#pragma once
// The desktop program from its start to the main window shown (offscreen Qt
// platform), against a minimal Qt Widgets program that shows one window;
// both leave as soon as the shown windows are drawn.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

Figure MeasureStart(const BenchOptions& options);

}  // namespace pictavo::bench
