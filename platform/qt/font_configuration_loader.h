#pragma once
// fontconfig reads its configuration files (some fifty XML files) before the
// first font can be found: the largest single step of the start. The program
// starts that reading on a thread of its own at once, and the first use of a
// font waits for it, so that the reading overlaps the rest of the start.

namespace pictavo::qt {

// Starts the reading; call once, before the QApplication is made.
void StartLoadingFontConfiguration();
// Returns once the reading started above is done (at once when none was).
void WaitForFontConfiguration();

}  // namespace pictavo::qt
