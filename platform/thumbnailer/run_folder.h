#pragma once
// The user's runtime folder for this run. Qt checks it as it starts and,
// when XDG_RUNTIME_DIR names none it may use (unset, or missing in a sandbox
// such as the one GNOME runs thumbnailers in), makes one in the temporary
// folder and leaves it there: in the sandbox's own temporary folder, which
// the desktop can then no longer remove.
#include <string>

namespace pictavo::thumbnailer {

// Where XDG_RUNTIME_DIR is not a folder of this user's alone (mode 0700, as
// Qt asks), a fresh one in the temporary folder takes its place for the run
// and is removed at its end, the watchdog's end included.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

 private:
  std::string made_;  // empty: the user's own was used
};

}  // namespace pictavo::thumbnailer
