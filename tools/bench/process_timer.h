#pragma once
// Runs a program to its end in a folder, with extra environment variables
// and its output discarded, and tells how long it took.
#include <map>
#include <string>

namespace pictavo::bench {

// Milliseconds from start to end; throws std::runtime_error when the program
// cannot start or ends with a failure.
double MillisecondsToRun(const std::string& program, const std::string& folder,
                         const std::map<std::string, std::string>& environment);

}  // namespace pictavo::bench
