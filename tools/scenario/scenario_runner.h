#pragma once
// Runs scenario files: each in a fresh folder, line after line, the lines
// after a modal Show played while that Show waits. Exit status: 0 all ran
// and held, 1 an expect failed, 2 a file could not be run.
#include <ostream>
#include <string>
#include <vector>

#include "tools/scenario/scenario_program.h"

namespace pictavo::scenario {

enum class ScenarioStatus : int { Passed = 0, ExpectFailed = 1, Error = 2 };

class ScenarioRunner {
 public:
  ScenarioRunner(ScenarioSetup setup, std::ostream& out) : setup_(std::move(setup)), out_(out) {}

  ScenarioStatus RunFile(const std::string& path);
  // name: how FAIL and ERROR lines call the script; baseFolder: where `copy` looks.
  ScenarioStatus RunText(const std::string& name, const std::string& text, const std::string& baseFolder);

 private:
  ScenarioSetup setup_;
  std::ostream& out_;
};

// The status of a run over several files: the worst of them.
int RunScenarioFiles(const std::vector<std::string>& paths, const ScenarioSetup& setup, std::ostream& out);

}  // namespace pictavo::scenario
