#pragma once
// The program as the run time starts it: its four windows, the shared state of
// Module1, and Main. A backend creates a Runtime, then a Program on it, and
// calls Main once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/value.h"

namespace pictavo {
class Runtime;
}

namespace pictavo::app {

class Module1;

class Program {
 public:
  explicit Program(Runtime& runtime);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Loads the viewer hidden, refuses a second copy, shows the main window.
  void Main();
  // After Main, or whenever a later start hands them over: opens the first
  // of these absolute paths, a folder or a picture.
  void Open(const std::vector<std::string>& paths);

  Module1& Shared();
  // TimerSeconds, EndlessFlag, NextSlideIndex, CurrentPictureBox by name, for queries.
  std::optional<Value> SharedVariable(const std::string& name) const;

 private:
  std::unique_ptr<Module1> module_;
};

}  // namespace pictavo::app
