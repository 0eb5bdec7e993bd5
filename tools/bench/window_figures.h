#pragma once
// Runs the figures of pictavo-bench-window on an Xvfb display of their own
// (offscreen when there is no Xvfb, which it says) and relays their lines.
#include <string>

#include "tools/bench/bench_options.h"

namespace pictavo::bench {

// Throws std::runtime_error when the program fails.
void RelayWindowFigures(const std::string& program, const BenchOptions& options);

}  // namespace pictavo::bench
