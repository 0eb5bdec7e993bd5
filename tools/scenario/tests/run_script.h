#pragma once
// Runs a script text with the tests' own windows and captures the transcript.
#include <string>

#include "tools/scenario/scenario_runner.h"

namespace pictavo::scenario::testing {

struct ScriptResult {
  ScenarioStatus status;
  std::string transcript;
};

// The script is called "t.scn" in FAIL and ERROR lines.
ScriptResult RunScript(const std::string& text, const std::string& baseFolder = "/nonexistent");

// The standard setup the tests use (the test program, stand-in pictures).
ScenarioSetup TestSetup();

}  // namespace pictavo::scenario::testing
