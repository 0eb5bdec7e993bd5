#pragma once
// Listing a folder of many files in the file list (its Path set, with the
// program's pattern) against a bare opendir/readdir scan keeping the names.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

Figure MeasureListing(const BenchOptions& options);

}  // namespace pictavo::bench
