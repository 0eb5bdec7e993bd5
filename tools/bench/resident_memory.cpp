/*
 * Multiplies the resident page count, the second number in /proc/self/statm, by the page size to
 * get mebibytes.
 */
#include "tools/bench/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace pictavo::bench {

double ResidentMebibytes() {
  std::ifstream statm("/proc/self/statm");
  long total = 0, resident = 0;
  statm >> total >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace pictavo::bench
