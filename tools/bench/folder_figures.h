#pragma once
// Opening a huge folder in the real window: its files listed and shown,
// against the floor of reading the folder, keeping the picture names and
// sorting them; and the cost at ten times the count, which should be ten
// times the cost.
#include <vector>

#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

std::vector<Figure> MeasureHugeFolders(const BenchOptions& options);

}  // namespace pictavo::bench
