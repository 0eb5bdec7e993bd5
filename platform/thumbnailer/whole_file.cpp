#include "platform/thumbnailer/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/errors.h"
#include "platform/thumbnailer/watchdog.h"

namespace pictavo::thumbnailer {
namespace {

[[noreturn]] void RaiseWriteError(int error, const std::string& path) {
  const std::string detail = path + ": " + std::strerror(error);
  if (error == EACCES || error == EPERM || error == EROFS) Raise(ErrorNumber::PermissionDenied, detail);
  if (error == ENOENT || error == ENOTDIR) Raise(ErrorNumber::PathNotFound, detail);
  Raise(ErrorNumber::PathFileAccess, detail);
}

// 0, or the errno of the step that failed.
int WriteAll(int file, const QByteArray& bytes) {
  const char* data = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t written = write(file, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    data += written;
    left -= size_t(written);
  }
  return 0;
}

// The same for the whole file: its mode, its bytes, its close.
int FillAndClose(int file, const QByteArray& bytes) {
  // mkstemp leaves it readable by its owner alone; a thumbnail is as any new file.
  const mode_t mask = umask(0);
  umask(mask);
  int error = fchmod(file, 0666 & ~mask) == 0 ? WriteAll(file, bytes) : errno;
  if (close(file) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

void WriteWhole(const QByteArray& bytes, const std::string& path) {
  std::string partialPath = path + ".part-XXXXXX";
  const int file = mkstemp(partialPath.data());
  if (file < 0) RaiseWriteError(errno, path);
  WatchForRemoval(Made::PartialOutput, partialPath);
  if (const int error = FillAndClose(file, bytes)) {
    unlink(partialPath.c_str());
    WatchForRemoval(Made::PartialOutput, {});
    RaiseWriteError(error, path);
  }
  HoldWatchdogOff();
  if (rename(partialPath.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(partialPath.c_str());
    RaiseWriteError(error, path);
  }
}

}  // namespace pictavo::thumbnailer
