/*
 * Builds the surroundings for one test: a Runtime on a headless backend, with settings in memory,
 * a temporary folder as a volume and the transcript gathered in a string. A test acts through
 * input or the backend's clock, then looks at the model or the transcript. Destroying the World
 * removes the folder with all that the test left in it.
 */
#pragma once
// A run time on the headless backend with stand-ins for pictures and
// settings, and small windows of the tests' own.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/runtime/controls/check_box.h"
#include "platform/runtime/controls/command_button.h"
#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/controls/scroll_bar.h"
#include "platform/runtime/controls/text_box.h"
#include "platform/runtime/controls/timer.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/user_input.h"

namespace pictavo::testing {

class NoPictures : public PictureStore {
 public:
  Picture Load(const std::string&) override { Raise(ErrorNumber::InvalidPicture); }
  void Save(const Picture&, const std::string&) override { Raise(ErrorNumber::InvalidPicture); }
  Picture LoadFromMemory(const unsigned char*, size_t) override { Raise(ErrorNumber::InvalidPicture); }
};

// A temporary folder that is a drive of its own.
class TempRoot {
 public:
  TempRoot() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/pictavo-runtime-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempRoot() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct World {
  World() : backend(root.Path(), pictures, settings), runtime(backend), input(runtime) {
    backend.AddVolume(root.Path());
    backend.AttachRuntime(&runtime);
    backend.SetTranscript([this](const std::string& line) { transcript += line + "\n"; });
  }
  // Members are built in this order, whatever the initialiser list says: backend takes root,
  // pictures and settings, runtime takes backend, input takes runtime. Each must stay below what
  // it uses.
  TempRoot root;
  NoPictures pictures;
  MemorySettings settings;
  HeadlessBackend backend;
  Runtime runtime;
  UserInput input;
  std::string transcript;
};

}  // namespace pictavo::testing
