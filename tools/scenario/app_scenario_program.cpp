/*
 * Adapts app::Program to the ScenarioProgram interface by passing each call straight on, and
 * supplies the factory function that builds it on a given run time; ProgramSession destroys the
 * program before that run time.
 */
#include "tools/scenario/app_scenario_program.h"

#include "app/program.h"

namespace pictavo::scenario {

namespace {

class AppScenarioProgram : public ScenarioProgram {
 public:
  explicit AppScenarioProgram(Runtime& runtime) : program_(runtime) {}
  void Main() override { program_.Main(); }
  void Open(const std::vector<std::string>& paths) override { program_.Open(paths); }
  std::optional<Value> SharedVariable(const std::string& name) const override {
    return program_.SharedVariable(name);
  }

 private:
  app::Program program_;
};

}  // namespace

std::unique_ptr<ScenarioProgram> MakeAppProgram(Runtime& runtime) {
  return std::make_unique<AppScenarioProgram>(runtime);
}

}  // namespace pictavo::scenario
