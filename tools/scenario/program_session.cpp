#include "tools/scenario/program_session.h"

#include "platform/headless/headless_backend.h"
#include "platform/runtime/form.h"
#include "platform/runtime/form_slot.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

ProgramSession::ProgramSession(HeadlessBackend& backend, ProgramFactory factory)
    : backend_(backend), factory_(std::move(factory)) {}

ProgramSession::~ProgramSession() {
  // The program's windows go before the run time they are registered with.
  input_.reset();
  program_.reset();
  runtime_.reset();
  // The backend is not owned here and must not keep a pointer to the destroyed run time.
  backend_.AttachRuntime(nullptr);
}

void ProgramSession::Start() {
  if (runtime_) throw ScenarioError(Ended() ? "the program has ended; it starts once a scenario"
                                            : "the program has already started");
  runtime_ = std::make_unique<Runtime>(backend_);
  backend_.AttachRuntime(runtime_.get());
  input_ = std::make_unique<UserInput>(*runtime_);
  program_ = factory_(*runtime_);
  ScenarioProgram& program = *program_;
  runtime_->Dispatch([&program] { program.Main(); });
  // As the program's entry does: what later starts hand over opens as it comes.
  backend_.Instance().ListenForFiles([&program](const std::vector<std::string>& paths) { program.Open(paths); });
}

void ProgramSession::Open(const std::vector<std::string>& paths) {
  RequireRunning();
  // As a later start's files arrive: one event, after the one being handled.
  backend_.Instance().Arrive(paths);
}

void ProgramSession::RequireRunning() const {
  if (!runtime_) throw ScenarioError("the program has not started (start comes first)");
  if (runtime_->Ended()) throw ScenarioError("the program has ended");
}

UserInput& ProgramSession::Input() {
  RequireRunning();
  return *input_;
}

Form& ProgramSession::LoadedForm(const std::string& name) {
  RequireRunning();
  FormSlotBase* slot = runtime_->FindSlot(name);
  if (!slot) throw ScenarioError("the program has no window " + name);
  Form* form = slot->Peek();
  if (!form || !form->IsLoaded()) throw ScenarioError(name + " is not loaded");
  return *form;
}

}  // namespace pictavo::scenario
