/*
 * Reads a picture file whole and replaces one on disk, turning system failures into run-time error
 * numbers. Reading confirms a regular file, tells the kind from the first bytes and charges the
 * size to the decode's budget before it allocates for the rest. Writing checks the target, passes
 * the bytes to a ReplacingFile in pieces and commits last.
 */
#include "platform/pictures/file_io.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pictures/decode_support.h"
#include "platform/pictures/picture_kind.h"
#include "platform/pictures/replacing_file.h"
#include "platform/posix/volume_errors.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

// Asks about the folder that holds `path`, not about `path` itself.
bool FolderExists(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return QFileInfo(info.absolutePath()).isDir();
}

[[noreturn]] void RaiseForErrno(int error, const std::string& path) {
  const std::string detail = path + ": " + std::strerror(error);
  if (IsVolumeUnavailable(error)) Raise(ErrorNumber::DeviceUnavailable, detail);
  switch (error) {
    // ENOENT does not say which part is missing, so the folder is looked up to choose between the
    // two errors.
    case ENOENT: Raise(FolderExists(path) ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound, detail);
    case ENOTDIR: Raise(ErrorNumber::PathNotFound, detail);
    case EACCES: case EPERM: case EROFS: Raise(ErrorNumber::PermissionDenied, detail);
    case ENOMEM: Raise(ErrorNumber::OutOfMemory, detail);
    default: Raise(ErrorNumber::PathFileAccess, detail);
  }
}

// Reads up to `wanted` bytes; fewer when the file shrank meanwhile.
qsizetype ReadUpTo(int fd, char* into, qsizetype wanted, const std::string& path) {
  qsizetype done = 0;
  while (done < wanted) {
    const ssize_t got = ::read(fd, into + done, size_t(wanted - done));
    // A signal interrupted the read before any data came; it is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseForErrno(errno, path);
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

QByteArray ReadPictureFile(const std::string& path, DecodeContext& context, QByteArray into) {
  if (path.empty()) Raise(ErrorNumber::FileNotFound, "empty file name");
  // Never blocking, and only a regular file, so that a pipe or a device in
  // a picture's place answers at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseForErrno(errno, path);
  // Closes the descriptor on every way out, including the errors raised below.
  const struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseForErrno(errno, path);
  if (!S_ISREG(st.st_mode)) Raise(ErrorNumber::PathFileAccess, path + ": not a file");
  char head[16];  // enough to tell the five kinds apart
  const qsizetype headSize = ReadUpTo(fd, head, sizeof head, path);
  if (SniffPictureKind(Bytes{reinterpret_cast<const uint8_t*>(head), size_t(headSize)}) == PictureKind::Unknown)
    RefuseBroken("not a BMP, JPEG, GIF, icon or metafile");
  // The file may have changed size since it was opened; counting at least the head already read
  // keeps the copy below inside the buffer.
  const uint64_t size = std::max<uint64_t>(uint64_t(st.st_size), uint64_t(headSize));
  context.Take(size, "file");
  QByteArray bytes;
  // A buffer with a capacity of 1000 is reused for files of 500 to 1000 bytes; otherwise a new one
  // is allocated.
  if (size <= uint64_t(into.capacity()) && size >= uint64_t(into.capacity()) / 2) bytes = std::move(into);
  bytes.resize(qsizetype(size));
  std::memcpy(bytes.data(), head, size_t(headSize));
  // Cuts the array to what was really read, should the file have shrunk. Bytes added beyond `size`
  // are not read.
  bytes.truncate(headSize + ReadUpTo(fd, bytes.data() + headSize, bytes.size() - headSize, path));
  return bytes;
}

void ReplaceFile(const std::string& path, const QByteArray& bytes, const ChunkWriter& writer) {
  const QString name = QString::fromStdString(path);
  if (path.empty()) Raise(ErrorNumber::PathNotFound, "empty file name");
  if (!FolderExists(path)) Raise(ErrorNumber::PathNotFound, path + ": no such folder");
  if (QFileInfo(name).isDir()) Raise(ErrorNumber::PathFileAccess, path + ": is a folder");
  ReplacingFile file(path);
  constexpr qint64 kChunk = 1 << 20;
  for (qint64 at = 0; at < bytes.size(); at += kChunk) {
    const qint64 size = std::min<qint64>(kChunk, bytes.size() - at);
    const qint64 written = writer ? writer(file, bytes.constData() + at, size) : file.Write(bytes.constData() + at, size);
    // A short write counts as a failure too, and raising here leaves Commit uncalled.
    if (written != size) Raise(ErrorNumber::PathFileAccess, path + ": write failed: " + file.Error());
  }
  file.Commit();
}

}  // namespace pictavo::pictures
