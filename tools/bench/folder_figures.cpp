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

struct Timings {
  double shown = 0, floor = 0;
};

Timings TimeFolder(QtViewer& viewer, const std::string& folder, const std::string& away, int files, int rounds) {
  app::Form1& main = viewer.MainWindow();
  std::vector<double> shown, floor;
  ReadFilterSort(folder);  // the folder's entries in the cache for both
  for (int i = 0; i < rounds; ++i) {
    floor.push_back(MillisecondsOf([&] {
      if (ReadFilterSort(folder) != size_t(files)) throw std::runtime_error("the scan missed files");
    }));
    // As Enter on the folder does: the folder list opens it, the file list follows.
    shown.push_back(MillisecondsOf([&] {
      viewer.Rt().Dispatch([&] { main.Dir1.SetPath(folder); });
      viewer.ShowPending();
    }));
    if (main.File1.ListCount() != files) throw std::runtime_error("the list missed files");
    viewer.Rt().Dispatch([&] { main.Dir1.SetPath(away); });
    viewer.ShowPending();
  }
  return {Median(shown), Median(floor)};
}

}  // namespace

std::vector<Figure> MeasureHugeFolders(const BenchOptions& options) {
  ScratchFolder scratch;
  const int large = options.hugeFolderFiles, small = large / 10;
  const std::string many = scratch.Folder("many"), some = scratch.Folder("some"), few = scratch.Folder("few");
  WriteEmptyPictureFiles(many, large);
  WriteEmptyPictureFiles(some, small);
  QtViewer viewer(scratch.Folder("home"), few);
  const Timings big = TimeFolder(viewer, many, few, large, options.rounds);
  const Timings tenth = TimeFolder(viewer, some, few, small, options.rounds);
  const std::string name = "folder-" + std::to_string(large);
  return {{name + "-shown", big.shown, "ms", big.floor},
          {name + "-vs-" + std::to_string(small), big.shown, "ms", tenth.shown}};
}

}  // namespace pictavo::bench
