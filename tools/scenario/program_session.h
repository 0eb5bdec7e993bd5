#pragma once
// One run of the program: the run time, the program on it and the input it
// takes. Started by `start`; it stays for queries after the program ended.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/user_input.h"
#include "tools/scenario/scenario_program.h"

namespace pictavo {
class HeadlessBackend;
class Form;
}  // namespace pictavo

namespace pictavo::scenario {

class ProgramSession {
 public:
  ProgramSession(HeadlessBackend& backend, ProgramFactory factory);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Makes the run time and the program and runs Main; a second start raises ScenarioError.
  void Start();
  // A later start hands paths over: they arrive through the backend's running copy, as one
  // event from outside after the one being handled; raises ScenarioError when not running.
  void Open(const std::vector<std::string>& paths);
  bool Started() const { return runtime_ != nullptr; }
  bool Ended() const { return runtime_ && runtime_->Ended(); }

  // Null before the start.
  Runtime* RuntimeIfStarted() const { return runtime_.get(); }
  const ScenarioProgram* ProgramIfStarted() const { return program_.get(); }

  // For actions: raise ScenarioError before the start and after the end.
  UserInput& Input();
  // The loaded window of that name, for an action; raises ScenarioError when
  // there is no such window or it is not loaded (an action never loads one).
  Form& LoadedForm(const std::string& name);

 private:
  void RequireRunning() const;

  HeadlessBackend& backend_;
  ProgramFactory factory_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ScenarioProgram> program_;
  std::unique_ptr<UserInput> input_;
};

}  // namespace pictavo::scenario
