#include "tools/bench/folder_figures.h"

#include <dirent.h>
#include <strings.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/runtime/controls/list_controls.h"
#include "tools/bench/qt_viewer.h"
#include "tools/bench/scratch_folder.h"
#include "ui/file_selection/form1.h"

namespace pictavo::bench {
namespace {

bool IsPictureName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot) return false;
  for (const char* kind : {".bmp", ".jpg", ".gif", ".ico", ".wmf"})
    if (::strcasecmp(dot, kind) == 0) return true;
  return false;
}

// The floor: what any listing of the folder must do.
size_t ReadFilterSort(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) throw std::runtime_error(folder + ": cannot be read");
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.' && IsPictureName(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  SortNames(names);
  return names.size();
}

// One folder's times, round by round.
struct Timings {
  std::vector<double> shown, floor;
};

// One round: the floor, then the folder opened as Enter on it does (the
// folder list opens it, the file list follows), then back to `away`.
void TimeOnce(QtViewer& viewer, const std::string& folder, const std::string& away, int files, Timings& timings) {
  app::Form1& main = viewer.MainWindow();
  timings.floor.push_back(MillisecondsOf([&] {
    if (ReadFilterSort(folder) != size_t(files)) throw std::runtime_error("the scan missed files");
  }));
  timings.shown.push_back(MillisecondsOf([&] {
    viewer.Rt().Dispatch([&] { main.Dir1.SetPath(folder); });
    viewer.ShowPending();
  }));
  if (main.File1.ListCount() != files) throw std::runtime_error("the list missed files");
  viewer.Rt().Dispatch([&] { main.Dir1.SetPath(away); });
  viewer.ShowPending();
}

}  // namespace

std::vector<Figure> MeasureHugeFolders(const BenchOptions& options) {
  ScratchFolder scratch;
  const int large = options.hugeFolderFiles, small = large / 10;
  const std::string many = scratch.Folder("many"), some = scratch.Folder("some"), few = scratch.Folder("few");
  WriteEmptyPictureFiles(many, large);
  WriteEmptyPictureFiles(some, small);
  QtViewer viewer(scratch.Folder("home"), few);
  // Both sizes once untimed (the folders' entries in the caches, the list's
  // first layout), then in turn round by round, the first of each pair
  // alternating, so that a change in the machine's load falls on both sizes
  // alike (timed one after the other, the ratio moved with it). The tenth
  // takes milliseconds, so it takes more rounds than the other figures.
  Timings big, tenth, untimed;
  TimeOnce(viewer, many, few, large, untimed);
  TimeOnce(viewer, some, few, small, untimed);
  struct Size {
    const std::string& folder;
    int files;
    Timings& timings;
  };
  const Size sizes[] = {{many, large, big}, {some, small, tenth}};
  const int rounds = options.quick ? options.rounds : 3 * options.rounds;
  for (int i = 0; i < rounds; ++i)
    for (int k = 0; k < 2; ++k) {
      const Size& size = sizes[(i + k) % 2];
      TimeOnce(viewer, size.folder, few, size.files, size.timings);
    }
  const std::string name = "folder-" + std::to_string(large);
  return {{name + "-shown", Median(big.shown), "ms", Median(big.floor)},
          {name + "-vs-" + std::to_string(small), Median(big.shown), "ms", Median(tenth.shown)}};
}

}  // namespace pictavo::bench
