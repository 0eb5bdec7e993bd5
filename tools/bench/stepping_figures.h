#pragma once
// Stepping through 24-megapixel photographs in the real viewer window, the
// keys sent through the X server (XTest) as a keyboard sends them and the
// picture seen on the screen (each photograph has a colour of its own at
// its centre): an arrow key held (20 presses 33 ms apart), the first frame
// of a photograph not decoded ahead, steps at a human pace, and the memory
// held after stepping through 50 photographs. References, measured in the
// same run: one decode of the part the screen shows, one whole decode into
// a warm buffer, the longest pause of the windows' thread when idle, the
// memory before the first picture plus one picture's pixels.
#include <vector>

#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

std::vector<Figure> MeasureStepping(const BenchOptions& options);

}  // namespace pictavo::bench
