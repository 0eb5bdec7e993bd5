/*
 * Prints measured figures and supplies the timing and median helpers behind them. Times come from
 * the steady clock, so setting the system time cannot distort them.
 */
#include "tools/bench/figure.h"

#include <algorithm>
#include <cstdio>

namespace pictavo::bench {

void PrintFigure(const Figure& figure) {
  // A zero reference prints ratio 0 instead of dividing by it.
  const double ratio = figure.reference > 0 ? figure.value / figure.reference : 0;
  std::printf("figure %s value=%.3f unit=%s reference=%.3f ratio=%.3f\n", figure.name.c_str(), figure.value,
              figure.unit.c_str(), figure.reference, ratio);
  std::fflush(stdout);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // An even count averages the middle pair: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return MillisecondsSince(start);
}

}  // namespace pictavo::bench
