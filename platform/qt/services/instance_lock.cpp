#include "platform/qt/services/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>


namespace pictavo::qt {
namespace {

// Something at the lock's place that is not a file of the user's own (left
// by a copy started as another user, or put there on purpose) holds no lock
// of ours: it is taken away, or, where it cannot be, not counted.
bool ForeignLockCleared(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0) return true;
  if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) return true;
  return ::remove(name.constData()) == 0;
}

}  // namespace

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

bool InstanceLock::AnotherCopyRuns() {
  if (asked_) return another_;
  asked_ = true;
  if (path_.isEmpty()) {
    std::fputs("pictavo: no private folder for the instance lock; other copies are not checked\n", stderr);
    return false;
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  if (!ForeignLockCleared(path_)) {
    std::fputs("pictavo: the instance lock's place is taken by another user's file; other copies are not checked\n",
               stderr);
    return false;
  }
  lock_ = std::make_unique<QLockFile>(path_);
  // Age says nothing: a copy may run for days. Only a dead holder frees the lock.
  lock_->setStaleLockTime(0);
  another_ = !lock_->tryLock(0);
  return another_;
}

bool InstanceLock::TakeOnceFree(int timeoutMs) {
  if (!another_ || !lock_) return false;
  another_ = !lock_->tryLock(timeoutMs);
  return !another_;
}

}  // namespace pictavo::qt
