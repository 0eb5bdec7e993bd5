#pragma once
// What the runner plugs in: the program to start (the real one in the
// executable, small windows of their own in the runner's tests) and the
// picture files it writes and inspects.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/picture.h"
#include "platform/runtime/value.h"

namespace pictavo {
class Runtime;
}

namespace pictavo::scenario {

class ScenarioProgram {
 public:
  virtual ~ScenarioProgram() = default;
  // Runs once, inside the run time's dispatch of an outside event.
  virtual void Main() = 0;
  // Paths a later start hands to the running copy; a program that takes none ignores them.
  virtual void Open(const std::vector<std::string>& /*paths*/) {}
  // TimerSeconds, EndlessFlag, NextSlideIndex, CurrentPictureBox; nullopt for
  // a name the program does not share.
  virtual std::optional<Value> SharedVariable(const std::string& name) const = 0;
};

using ProgramFactory = std::function<std::unique_ptr<ScenarioProgram>(Runtime&)>;

class PictureFiles {
 public:
  virtual ~PictureFiles() = default;
  // The store the program loads and saves pictures through; one per scenario.
  virtual std::unique_ptr<PictureStore> MakeStore() = 0;
  // Writes a valid picture file; raises RuntimeError for an unknown kind or size.
  virtual void Write(const std::string& path, const std::string& kind, int width, int height) = 0;
  // "bmp", "ico", "wmf", "jpeg", "gif" by content, "" otherwise.
  virtual std::string Kind(const std::string& path) = 0;
  // "WxH" in pixels, "" when the file cannot be loaded.
  virtual std::string SizeText(const std::string& path) = 0;
};

struct ScenarioSetup {
  ProgramFactory program;
  PictureFiles* pictures = nullptr;
};

}  // namespace pictavo::scenario
