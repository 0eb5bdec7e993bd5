#pragma once
// What identifies one version of a file on disk: a decoded picture taken
// before the stamp changed no longer shows the file as it is.
#include <cstdint>
#include <optional>
#include <string>

namespace pictavo::pictures {

struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;  // a file renamed over the old one is another file
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  // The status change time moves with a rewrite that restores the
  // modification time and with a change of permissions (a load would fail).
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now; nothing when it cannot be read.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace pictavo::pictures
