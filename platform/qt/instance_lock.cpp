#include "platform/qt/instance_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pictavo::qt {

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

QString InstanceLock::DefaultPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("pictavo.lock"));
}

bool InstanceLock::AnotherCopyRuns() {
  if (asked_) return another_;
  asked_ = true;
  QDir().mkpath(QFileInfo(path_).absolutePath());
  lock_ = std::make_unique<QLockFile>(path_);
  // Age says nothing: a copy may run for days. Only a dead holder frees the lock.
  lock_->setStaleLockTime(0);
  another_ = !lock_->tryLock(0);
  return another_;
}

}  // namespace pictavo::qt
