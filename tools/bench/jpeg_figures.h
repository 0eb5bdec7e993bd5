#pragma once
// Presenting a large JPEG from the Down key to the picture in the model:
// cold (not decoded ahead) against TurboJPEG's own decode of the same file,
// and stepping every half second with the neighbours decoded ahead against
// the cold figure.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

struct JpegFigures {
  Figure cold;
  Figure step;
};

JpegFigures MeasureJpegPresentation(const BenchOptions& options);

}  // namespace pictavo::bench
