/*
 * Makes a uniquely named folder that lasts as long as its object, and fills folders with numbered
 * picture files. The writers are given a folder that exists, such as one Folder() returned, and
 * leave the removal to the destructor.
 */
#include "tools/bench/scratch_folder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/pictures/samples/sample_pictures.h"

namespace pictavo::bench {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& base) {
  std::string pattern = ((base.empty() ? fs::temp_directory_path() : fs::path(base)) / "pictavo-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real path only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // With an error code a failed removal does not throw out of the destructor.
  fs::remove_all(root_, ignored);
}

std::string ScratchFolder::Folder(const std::string& relative) const {
  const fs::path folder = fs::path(root_) / relative;
  fs::create_directories(folder);
  return folder.string();
}

std::vector<std::string> WriteJpegs(const std::string& folder, int count, int w, int h) {
  constexpr int kDistinct = 4;
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo%03d.jpg", i + 1);
    const std::string path = (fs::path(folder) / name).string();
    if (i < kDistinct) {
      // A row fewer each, so that the distinct files differ in content.
      pictures::WriteSamplePicture(path, "jpeg", w, h - i);
    } else {
      std::error_code failed;
      // At i = 4 photo005.jpg becomes a link to photo001.jpg; where linking fails, the file is
      // copied.
      fs::create_hard_link(paths[i % kDistinct], path, failed);
      if (failed) fs::copy_file(paths[i % kDistinct], path, fs::copy_options::overwrite_existing);
    }
    paths.push_back(path);
  }
  return paths;
}

// The product is taken in double, so it cannot overflow int; 1920 x 1080 rounds to "2mp".
std::string MegapixelName(int w, int h) { return std::to_string(std::lround(double(w) * h / 1e6)) + "mp"; }

void WriteEmptyPictureFiles(const std::string& folder, int count) {
  const char* kinds[] = {".jpg", ".bmp", ".gif", ".ico", ".wmf"};
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%05d%s", i, kinds[i % 5]);
    // The unnamed stream creates the file and closes it at once, with nothing written.
    std::ofstream(fs::path(folder) / name);
  }
}

}  // namespace pictavo::bench
