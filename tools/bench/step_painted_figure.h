#pragma once
// Stepping as a user feels it, in the program's real windows: from the Down
// key sent to the viewer's window to the next picture painted there and
// drawn by the display server, stepping every half second with the
// neighbours decoded ahead, against the same program presenting each
// picture cold (its store told of no neighbours):
//   step-painted-jpeg-NNmp
#include "tools/bench/bench_options.h"
#include "tools/bench/figure.h"

namespace pictavo::bench {

Figure MeasureSteppingPainted(const BenchOptions& options);

}  // namespace pictavo::bench
