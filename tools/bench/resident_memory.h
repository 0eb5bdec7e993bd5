#pragma once
// The resident memory of this process now, in mebibytes.
namespace pictavo::bench {

double ResidentMebibytes();

}  // namespace pictavo::bench
