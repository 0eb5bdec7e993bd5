#pragma once
// Counts the heap bytes in use across the whole test process (Qt and
// TurboJPEG included) by standing in for malloc, so a test can ask how
// much a load needed at its peak.
#include <cstddef>

namespace pictavo::pictures::testing {

// Starts a new peak from the bytes in use now.
void ResetAllocationPeak();
// The most bytes in use above the level at the last reset.
size_t AllocationPeakSinceReset();

}  // namespace pictavo::pictures::testing
