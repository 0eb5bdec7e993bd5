#pragma once
// The real program on the headless backend, as a user drives it: the
// program's folder is a drive of its own, the settings are held in memory
// (the folder to open, an endless show at one second a picture), and the
// pictures come from the store the figure chooses.
#include <string>

#include "app/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/user_input.h"

namespace pictavo::app {
class Form1;
}

namespace pictavo::bench {

class HeadlessViewer {
 public:
  // `root` holds the program's folder "app" and the pictures; `folder` is
  // the one the program opens at start.
  HeadlessViewer(const std::string& root, const std::string& folder, PictureStore& pictures);
  ~HeadlessViewer();

  app::Form1& MainWindow();
  // A click on the entry: presents it and enters the viewer.
  void Select(int index);
  void Key(int keyCode);
  // The slideshow's Start button, then the clock runs one interval a tick.
  void StartShow();
  void Tick();
  // Every message box shown so far (a failed presentation, for one).
  size_t Messages() const { return backend_.Messages().size(); }

 private:
  MemorySettings settings_;
  HeadlessBackend backend_;
  Runtime runtime_;
  UserInput input_;
  app::Program program_;
};

}  // namespace pictavo::bench
