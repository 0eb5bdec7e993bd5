#pragma once
// One measured figure and the reference it is compared with, taken in the
// same run, printed as one line:
//   figure NAME value=V unit=U reference=R ratio=X
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace pictavo::bench {

struct Figure {
  std::string name;
  double value = 0;
  std::string unit;
  double reference = 0;
};

void PrintFigure(const Figure& figure);

double Median(std::vector<double> values);

// Milliseconds from `start` (a steady_clock reading) to now.
double MillisecondsSince(std::chrono::steady_clock::time_point start);

// Milliseconds that `work` takes.
double MillisecondsOf(const std::function<void()>& work);

}  // namespace pictavo::bench
