#pragma once
// Presenting a large JPEG from the Down key to the picture in the model
// (headless, no painting):
//   cold-jpeg-NNmp   not decoded ahead, against the decode floor (TurboJPEG
//                    from memory into a warm buffer, turbojpeg_reference.h);
//   fresh-pixels-NNmp  what a new picture's memory costs (a fresh mapping,
//                    every page faulted in), against the same floor: the part
//                    of the cold figure no decoder avoids without reusing
//                    memory;
//   step-jpeg-NNmp   stepping every half second with the neighbours decoded
//                    ahead, against the cold figure.
// NN is the pictures' size in megapixels, so that the quick run's figures
// say what they decode.
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

struct JpegFigures {
  Figure cold;
  Figure freshPixels;
  Figure step;
};

JpegFigures MeasureJpegPresentation(const BenchOptions& options);

}  // namespace pictavo::bench
