#pragma once
// A temporary folder that goes with the object, and the pictures and files
// the figures need in it.
#include <string>
#include <vector>

namespace pictavo::bench {

class ScratchFolder {
 public:
  // Below `base`, the system's temporary folder when empty.
  explicit ScratchFolder(const std::string& base = {});
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Root() const { return root_; }
  // A folder below the root (made when missing).
  std::string Folder(const std::string& relative) const;

 private:
  std::string root_;
};

// `count` camera-like JPEGs of w x h named photo001.jpg ... in `folder`.
// A few distinct pictures are encoded; the rest are links to them, since
// what costs is the decode, not which picture it is.
std::vector<std::string> WriteJpegs(const std::string& folder, int count, int w, int h);

// Their size as the figures' names give it: "24mp" for 6000 x 4000.
std::string MegapixelName(int w, int h);

// `count` empty files with the program's five extensions in turn.
void WriteEmptyPictureFiles(const std::string& folder, int count);

}  // namespace pictavo::bench
