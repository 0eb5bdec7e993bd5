#pragma once
// The one running copy on Qt: the instance lock and the hand-over socket,
// both in the user's private run-time folder. A later start's files come to
// the copy as one event of the run time; the copy then comes to the front
// with the activation the later start was given.
#include <QString>
#include <functional>
#include <memory>

#include "platform/qt/services/hand_over.h"
#include "platform/qt/services/instance_lock.h"
#include "platform/runtime/program_instance.h"

namespace pictavo {
class Runtime;
}

namespace pictavo::qt {

class QtProgramInstance : public ProgramInstance {
 public:
  using ComeToFront = std::function<void(const Activation& activation)>;
  // folder: where the lock and the socket lie (empty: the user's private
  // run-time folder, or nothing guarded when there is none). ownActivation:
  // this start's, read before Qt takes it from the environment.
  QtProgramInstance(const QString& folder, Activation ownActivation, ComeToFront comeToFront);
  ~QtProgramInstance() override;

  void AttachRuntime(Runtime& runtime) { runtime_ = &runtime; }

  // ProgramInstance.
  bool AnotherCopyRuns() override { return lock_.AnotherCopyRuns(); }
  bool HandOver(const std::vector<std::string>& paths) override;
  void ListenForFiles(FilesArrived arrived) override;
  // Pictures or folders dropped on a window of the program: they arrive as a
  // later start's files do, once the copy listens.
  void FilesDropped(const std::vector<std::string>& paths);

 private:
  void Arrive(const HandOverRequest& request);

  QString folder_;
  QString socketPath_;
  InstanceLock lock_;
  Activation ownActivation_;
  ComeToFront comeToFront_;
  Runtime* runtime_ = nullptr;
  FilesArrived arrived_;
  std::unique_ptr<HandOverServer> server_;
};

// This start's activation, from its environment.
Activation ActivationOfThisStart();

}  // namespace pictavo::qt
