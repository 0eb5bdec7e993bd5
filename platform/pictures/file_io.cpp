#include "platform/pictures/file_io.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pictures/decode_support.h"
#include "platform/pictures/picture_kind.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/volume_errors.h"

namespace pictavo::pictures {
namespace {

bool FolderExists(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return QFileInfo(info.absolutePath()).isDir();
}

[[noreturn]] void RaiseForErrno(int error, const std::string& path) {
  const std::string detail = path + ": " + std::strerror(error);
  if (IsVolumeUnavailable(error)) Raise(ErrorNumber::DeviceUnavailable, detail);
  switch (error) {
    case ENOENT: Raise(FolderExists(path) ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound, detail);
    case ENOTDIR: Raise(ErrorNumber::PathNotFound, detail);
    case EACCES: case EPERM: case EROFS: Raise(ErrorNumber::PermissionDenied, detail);
    case ENOMEM: Raise(ErrorNumber::OutOfMemory, detail);
    default: Raise(ErrorNumber::PathFileAccess, detail);
  }
}

struct FdCloser {
  int fd;
  ~FdCloser() { if (fd >= 0) ::close(fd); }
};

}  // namespace

QByteArray ReadPictureFile(const std::string& path, DecodeContext& context) {
  if (path.empty()) Raise(ErrorNumber::FileNotFound, "empty file name");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseForErrno(errno, path);
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseForErrno(errno, path);
  if (!S_ISREG(st.st_mode)) Raise(ErrorNumber::PathFileAccess, path + ": not a file");
  auto readInto = [&](char* into, qsizetype wanted) {
    qsizetype done = 0;
    while (done < wanted) {
      const ssize_t got = ::read(fd, into + done, size_t(wanted - done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) RaiseForErrno(errno, path);
      if (got == 0) break;  // the file shrank while we read it
      done += got;
    }
    return done;
  };
  constexpr qsizetype kHead = 16;  // enough to tell the five kinds apart
  char head[kHead];
  const qsizetype headSize = readInto(head, kHead);
  if (SniffPictureKind(Bytes{reinterpret_cast<const uint8_t*>(head), size_t(headSize)}) == PictureKind::Unknown)
    RefuseBroken("not a BMP, JPEG, GIF, icon or metafile");
  const uint64_t size = std::max<uint64_t>(uint64_t(st.st_size), uint64_t(headSize));
  context.Take(size, "file");
  QByteArray bytes;
  bytes.resize(qsizetype(size));
  std::memcpy(bytes.data(), head, size_t(headSize));
  bytes.truncate(headSize + readInto(bytes.data() + headSize, bytes.size() - headSize));
  return bytes;
}

void ReplaceFile(const std::string& path, const QByteArray& bytes, const ChunkWriter& writer) {
  const QString name = QString::fromStdString(path);
  if (path.empty()) Raise(ErrorNumber::PathNotFound, "empty file name");
  if (!FolderExists(path)) Raise(ErrorNumber::PathNotFound, path + ": no such folder");
  if (QFileInfo(name).isDir()) Raise(ErrorNumber::PathFileAccess, path + ": is a folder");
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) {
    const QFileDevice::FileError error = file.error();
    const QFileInfo folder(QFileInfo(name).absolutePath());
    if (error == QFileDevice::PermissionsError || !folder.isWritable() ||
        (QFileInfo::exists(name) && !QFileInfo(name).isWritable()))
      Raise(ErrorNumber::PermissionDenied, path + ": " + file.errorString().toStdString());
    Raise(ErrorNumber::PathFileAccess, path + ": " + file.errorString().toStdString());
  }
  constexpr qint64 kChunk = 1 << 20;
  for (qint64 at = 0; at < bytes.size(); at += kChunk) {
    const qint64 size = std::min<qint64>(kChunk, bytes.size() - at);
    const qint64 written = writer ? writer(file, bytes.constData() + at, size) : file.write(bytes.constData() + at, size);
    if (written != size) {
      file.cancelWriting();
      Raise(ErrorNumber::PathFileAccess, path + ": write failed: " + file.errorString().toStdString());
    }
  }
  if (!file.commit()) Raise(ErrorNumber::PathFileAccess, path + ": " + file.errorString().toStdString());
}

}  // namespace pictavo::pictures
