#pragma once
// A new file written beside the one it replaces and put in its place only
// once every byte is out, so that a failed or killed save never damages the
// file there. Its bytes go to an unnamed file (O_TMPFILE) where the file
// system allows: a save killed while writing leaves nothing. It gets a name,
// ".pictavo-saving" in the target's folder, only for the rename (or, where
// unnamed files are not made, for the whole write), and holds a lock on it
// meanwhile; the next save into that folder takes away a file of that name
// that no save holds, which is what a save killed there left.
#include <cstdint>
#include <string>

namespace pictavo::pictures {

class ReplacingFile {
 public:
  // path: the file to replace or make; through a symbolic link, the file it
  // names. Raises 70 (no permission, a read-only file, folder or disk) or
  // 75 when the new file cannot be made.
  explicit ReplacingFile(const std::string& path);
  // A file not committed goes, with its name if it had one.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Writes all of data; size, or -1 when the disk refused (see Error()).
  int64_t Write(const char* data, int64_t size);
  // Syncs the new file and renames it over the target. Raises 75.
  void Commit();
  // The system's words for the last failure.
  std::string Error() const;

 private:
  void Name();

  std::string target_;
  std::string folder_;
  std::string named_;  // the new file's name while it has one
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

// ".pictavo-saving": the name a new file has beside its target while it has one.
inline constexpr const char* kSavingName = ".pictavo-saving";

}  // namespace pictavo::pictures
