#include "platform/store/settings_file_checks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "platform/store/second_name.h"

namespace pictavo::store {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsRandomPart(const QString& text) {
  if (text.size() != 6) return false;
  for (const QChar c : text) {
    if (!(c.isDigit() || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// True when no save holds a lock on the file (see SecondName).
bool Unlocked(const QString& path) {
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return unlocked;
}

// Regular files of this user's beside `file` named PREFIX and six letters or
// digits that no save holds, last changed no earlier than `since` (when given).
void RemoveTemporaryFiles(const QFileInfo& file, const QString& prefix, const QDateTime& since) {
  const QDir folder = file.absoluteDir();
  const QFileInfoList entries =
      folder.entryInfoList({prefix + "??????"}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    if (!IsRandomPart(entry.fileName().mid(prefix.size())) || entry.ownerId() != ::geteuid()) continue;
    if (since.isValid() && entry.lastModified() < since) continue;
    if (Unlocked(entry.absoluteFilePath())) QFile::remove(entry.absoluteFilePath());
  }
}

}  // namespace

FileState ProbeSettingsFile(const std::string& path) {
  // O_NONBLOCK: a pipe put in the file's place must not stall the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR: a file where a parent folder should be, so no settings file either.
    return errno == ENOENT || errno == ENOTDIR ? FileState::Absent : FileState::Unreadable;
  }
  struct stat info {};
  const bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                        static_cast<unsigned long long>(info.st_size) <= kMaxSettingsFileBytes;
  ::close(fd);
  return readable ? FileState::Readable : FileState::Unreadable;
}

std::string FileBehindLinks(const std::string& path) {
  // As QSaveFile follows them: up to 128 links, relative ones from their own folder.
  QFileInfo file(Q(path));
  for (int hops = 0; hops < 128 && file.isSymLink(); ++hops) file.setFile(file.symLinkTarget());
  return file.isSymLink() ? path : file.absoluteFilePath().toStdString();
}

bool FolderBlockedByFile(const std::string& path) {
  QFileInfo folder(QFileInfo(Q(path)).absolutePath());
  while (!folder.exists() && !folder.isRoot()) folder.setFile(folder.absolutePath());
  return folder.exists() && !folder.isDir();
}

void RemoveAbandonedSaves(const std::string& path) {
  const QFileInfo target(Q(FileBehindLinks(path)));
  RemoveTemporaryFiles(target, QFileInfo(Q(SecondNamePrefix(target.absoluteFilePath().toStdString()))).fileName(), {});

  // QSettings holds this lock from before its temporary file is made until
  // after the rename; Qt takes away a lock whose process is gone.
  const QString lockPath = Q(path) + ".lock";
  const QFileInfo lockFile(lockPath);
  const QDateTime lockedAt = lockFile.exists() ? lockFile.lastModified() : QDateTime();
  QLockFile lock(lockPath);
  if (!lockedAt.isValid() || !lock.tryLock(0)) return;
  RemoveTemporaryFiles(target, target.fileName() + ".", lockedAt);
  lock.unlock();
}

}  // namespace pictavo::store
