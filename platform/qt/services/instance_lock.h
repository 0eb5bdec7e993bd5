#pragma once
// The previous-instance test: a per-user lock file in the user's private
// run-time folder. The lock names the process that holds it, so a copy that
// crashed leaves no lock that counts.
#include <QLockFile>
#include <QString>
#include <memory>

namespace pictavo::qt {

class InstanceLock {
 public:
  // An empty path guards nothing: every copy then starts.
  explicit InstanceLock(QString path);

  // Takes the lock on the first call and keeps it for the process's life;
  // true when another running copy holds it.
  bool AnotherCopyRuns();
  // After AnotherCopyRuns said yes: waits up to timeoutMs for that copy to
  // end and takes the lock then; true when it did.
  bool TakeOnceFree(int timeoutMs);

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool asked_ = false;
  bool another_ = false;
};

}  // namespace pictavo::qt
