/*
 * Times the file list against a bare directory scan of the same folder, alternating the two in
 * each round and reporting the medians. Counts are checked outside the timed work, so an
 * incomplete listing throws instead of passing as a fast one.
 */
#include "tools/bench/listing_figure.h"

#include <dirent.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pictures/picture_library.h"
#include "tools/bench/headless_viewer.h"
#include "tools/bench/scratch_folder.h"
#include "ui/file_selection/form1.h"

namespace pictavo::bench {
namespace {

std::vector<std::string> BareScan(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) throw std::runtime_error(folder + ": cannot be read");
  // Skipping names with a leading dot also drops the "." and ".." entries, so the count can equal
  // the number of files written.
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

}  // namespace

Figure MeasureListing(const BenchOptions& options) {
  ScratchFolder scratch;
  const std::string many = scratch.Folder("many");
  const std::string few = scratch.Folder("few");
  WriteEmptyPictureFiles(many, options.listedFiles);
  pictures::FilePictureStore files;
  HeadlessViewer viewer(scratch.Root(), few, files);
  FileListBox& list = viewer.MainWindow().File1;
  BareScan(many);  // the folder's entries in the cache for both
  std::vector<double> listing, scan;
  size_t scanned = 0;
  for (int i = 0; i < options.rounds; ++i) {
    scan.push_back(MillisecondsOf([&] { scanned = BareScan(many).size(); }));
    listing.push_back(MillisecondsOf([&] { list.SetPath(many); }));
    // Going back to the small folder, untimed, makes every timed SetPath a real change of folder.
    list.SetPath(few);
  }
  if (scanned != size_t(options.listedFiles)) throw std::runtime_error("the scan missed files");
  // The last round left the list on the small folder, so the large one is listed again before
  // counting.
  list.SetPath(many);
  if (list.ListCount() != options.listedFiles) throw std::runtime_error("the list missed files");
  return {"list-10000", Median(listing), "ms", Median(scan)};
}

}  // namespace pictavo::bench
