#pragma once
// The fresh temporary folder ($ROOT) a scenario runs in, removed afterwards.
#include <string>

namespace pictavo::scenario {

class ScenarioFolder {
 public:
  // Raises ScenarioError when no folder can be made.
  ScenarioFolder();
  ~ScenarioFolder();
  ScenarioFolder(const ScenarioFolder&) = delete;
  ScenarioFolder& operator=(const ScenarioFolder&) = delete;

  // Absolute, without a closing separator.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace pictavo::scenario
