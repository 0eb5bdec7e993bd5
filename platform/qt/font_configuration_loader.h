#pragma once
// fontconfig reads its configuration files (some fifty XML files) before the
// first font can be found: the largest single step of the start. The program
// has a thread of its own do the reading while the rest of the start goes
// on; the first use of a font waits for it.

namespace pictavo::qt {

// Starts the reading at once (make it before the QApplication); destroying
// it waits for the thread, so that none outlives main.
class FontLoading {
 public:
  FontLoading();
  ~FontLoading();
  FontLoading(const FontLoading&) = delete;
  FontLoading& operator=(const FontLoading&) = delete;
};

// Returns once the reading started above is done (at once when none was).
void WaitForFontConfiguration();

}  // namespace pictavo::qt
