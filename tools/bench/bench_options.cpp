/*
 * Shrinks the given options to the quick run, leaving the program paths and step interval as
 * passed.
 */
#include "tools/bench/bench_options.h"

namespace pictavo::bench {

BenchOptions QuickOptions(BenchOptions options) {
  options.quick = true;
  options.jpegWidth = 3000;
  options.jpegHeight = 2000;
  options.rounds = 3;
  options.soakWidth = 1500;
  options.soakHeight = 1000;
  options.hugeFolderFiles = 10000;
  return options;
}

}  // namespace pictavo::bench
