#pragma once
// An endless slideshow over many large pictures, with the neighbours decoded
// ahead: the resident memory after the second cycle against after the first.
// A leak or a cache without bound shows as growth.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

Figure MeasureSoak(const BenchOptions& options);

}  // namespace pictavo::bench
