#pragma once
// The viewer's look-ahead: once a file is presented, the files either side
// of it in the list are the user's likely next steps, so the picture store
// is told to load them ahead.
#include "platform/runtime/controls/list_controls.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo::app {

// Next first, then previous. A window unloaded by the presentation, or an
// ended program, wants none.
void HintNeighbours(Runtime& runtime, const Form& window, const FileListBox& files);

}  // namespace pictavo::app
