/*
 * Turns the list's current index into the full paths of its in-range neighbours and passes them on
 * in one prefetch call.
 */
#include "ui/viewer/look_ahead.h"

#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/file_system.h"

namespace pictavo::app {

void HintNeighbours(Runtime& runtime, const Form& window, const FileListBox& files) {
  const int index = files.ListIndex();
  // Without the index check, -1 would give index + 1 = 0 below and hint the first file.
  if (index < 0 || !window.IsLoaded() || runtime.Ended()) return;
  std::vector<std::string> paths;
  if (index + 1 < files.ListCount()) paths.push_back(JoinPath(files.Path(), files.List(index + 1)));
  if (index > 0) paths.push_back(JoinPath(files.Path(), files.List(index - 1)));
  // A one-file list arrives here with paths empty.
  runtime.Platform().Pictures().Prefetch(paths);
}

}  // namespace pictavo::app
