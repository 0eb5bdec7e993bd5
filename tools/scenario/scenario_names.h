#pragma once
// What the names of a query mean: windows and controls of the running
// program, Screen and App, the shared variables, and the functions on the
// scenario's world (settings, drives, files). A query never loads a window.
#include "tools/scenario/expression_evaluator.h"

namespace pictavo::scenario {

class ProgramSession;
class ScenarioWorld;

class ScenarioNames : public NameSource {
 public:
  ScenarioNames(ScenarioWorld& world, ProgramSession& session) : world_(world), session_(session) {}

  QueryValue Name(const std::vector<std::string>& parts, std::optional<int> index) override;
  QueryValue Loaded(const std::string& form) override;
  QueryValue Call(const std::string& function, const std::vector<Value>& arguments) override;

 private:
  QueryValue SimpleName(const std::string& name);
  QueryValue WindowProperty(const std::vector<std::string>& parts, std::optional<int> index);
  QueryValue CurrentFolder(const std::string& path);
  std::string ProgramFolderBeforeStart();

  ScenarioWorld& world_;
  ProgramSession& session_;
};

}  // namespace pictavo::scenario
