/*
 * Holds one Module1 made on the given Runtime and passes starting and opening on to it. A lookup
 * by name gives nullopt for a name it does not know, but a Nothing value for a known one whose
 * form or box is absent.
 */
#include "app/program.h"

#include "app/open_given.h"
#include "ui/file_selection/form1.h"
#include "ui/shared/module1.h"

namespace pictavo::app {

Program::Program(Runtime& runtime) : module_(std::make_unique<Module1>(runtime)) {}

// Defined here because unique_ptr must see Module1 complete to delete it, and the header only
// declares it.
Program::~Program() = default;

void Program::Main() { module_->Main(); }

void Program::Open(const std::vector<std::string>& paths) { OpenGiven(*module_, paths); }

Module1& Program::Shared() { return *module_; }

std::optional<Value> Program::SharedVariable(const std::string& name) const {
  if (name == "TimerSeconds") return Value(module_->TimerSeconds);
  if (name == "EndlessFlag") return Value(module_->EndlessFlag);
  if (name == "NextSlideIndex") {
    const Form1* form1 = module_->Form1Slot().Loaded();
    return form1 ? Value(form1->NextSlideIndex) : Value(Nothing{});
  }
  if (name == "CurrentPictureBox") {
    // The box is meaningful only while the viewer that holds it is loaded.
    const PictureBox* box = module_->PresentingBoxOrNull();
    if (!box) return Value(Nothing{});
    return Value("Form2." + box->Name());
  }
  return std::nullopt;
}

}  // namespace pictavo::app
