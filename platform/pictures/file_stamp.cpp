/*
 * Builds a file's stamp from a single stat call, so its fields describe one moment.
 */
#include "platform/pictures/file_stamp.h"

#include <sys/stat.h>

namespace pictavo::pictures {

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  // A folder or device gets no stamp, just like a missing file.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                   int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec),
                   int64_t(st.st_ctim.tv_sec), int64_t(st.st_ctim.tv_nsec)};
}

}  // namespace pictavo::pictures
