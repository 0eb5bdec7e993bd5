#pragma once
// Runs a program in a folder, with extra environment variables and its
// errors discarded, and tells how long it took to say it is ready (its first
// output) and to end.
#include <map>
#include <string>
#include <vector>

namespace pictavo::bench {

struct ProcessTimes {
  double toReady = 0;  // milliseconds to the first byte on its output (its end when it writes none)
  double toEnd = 0;    // milliseconds to its end
};

// Throws std::runtime_error when the program cannot start or ends with a failure.
ProcessTimes TimeProcess(const std::string& program, const std::string& folder,
                         const std::map<std::string, std::string>& environment,
                         const std::vector<std::string>& arguments = {});

}  // namespace pictavo::bench
