#include "platform/qt/services/program_instance.h"

#include <QDir>
#include <cstdlib>

#include "platform/qt/services/user_runtime_folder.h"
#include "platform/runtime/runtime.h"

namespace pictavo::qt {
namespace {

// How long a later start tries to reach the running copy (it may be starting
// too), and then waits for a copy that did not answer to end.
constexpr int kHandOverTimeoutMs = 5000;
constexpr int kEndingCopyWaitMs = 5000;

QString InstanceFolder(const QString& folder) {
  if (!folder.isEmpty()) return folder;
  return QString::fromStdString(UserRuntimeFolder());
}

QString InFolder(const QString& folder, const char* name) {
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(name));
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

Activation ActivationOfThisStart() { return {Environment("XDG_ACTIVATION_TOKEN"), Environment("DESKTOP_STARTUP_ID")}; }

QtProgramInstance::QtProgramInstance(const QString& folder, Activation ownActivation, ComeToFront comeToFront)
    : folder_(InstanceFolder(folder)),
      socketPath_(InFolder(folder_, "pictavo.socket")),
      lock_(InFolder(folder_, "pictavo.lock")),
      ownActivation_(std::move(ownActivation)),
      comeToFront_(std::move(comeToFront)) {}

QtProgramInstance::~QtProgramInstance() = default;

void QtProgramInstance::FilesDropped(const std::vector<std::string>& paths) { Arrive({paths, Activation{}}); }

void QtProgramInstance::Arrive(const HandOverRequest& request) {
  // A start without files only asked whether this copy answers.
  if (request.paths.empty() || !runtime_ || !arrived_) return;
  runtime_->DispatchWhenIdle([this, request] {
    arrived_(request.paths);
    if (!runtime_->Ended()) comeToFront_(request.activation);
  });
}

bool QtProgramInstance::HandOver(const std::vector<std::string>& paths) {
  if (qt::HandOver(socketPath_, {paths, ownActivation_}, kHandOverTimeoutMs)) return true;
  // The copy holds the lock but does not answer: it is ending (saving the
  // settings, say). This start waits for it and then runs in its place.
  lock_.TakeOnceFree(kEndingCopyWaitMs);
  return false;
}

void QtProgramInstance::ListenForFiles(FilesArrived arrived) {
  arrived_ = std::move(arrived);
  server_ = std::make_unique<HandOverServer>(socketPath_, [this](HandOverRequest request) { Arrive(request); });
  server_->Listen();
}

}  // namespace pictavo::qt
