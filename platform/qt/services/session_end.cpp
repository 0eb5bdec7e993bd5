#include "platform/qt/services/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/qt/peers/form_window.h"
#include "platform/runtime/form.h"
#include "platform/runtime/form_slot.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/user_input.h"

namespace pictavo::qt {
namespace {

// How often a step of the end is tried while something is still in its way.
constexpr int kStepMs = 50;

// The pipe a signal writes to: a signal handler may only write to a file
// descriptor, so this is the one piece of state it can reach.
int wakeFds[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(Runtime& runtime, UserInput& input) : runtime_(runtime), input_(input) {
  steps_.setInterval(kStepMs);
  QObject::connect(&steps_, &QTimer::timeout, this, [this] { Step(); });
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Begin(); });
  if (wakeFds[0] < 0 && ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wake_ = std::make_unique<QSocketNotifier>(wakeFds[0], QSocketNotifier::Read);
  QObject::connect(wake_.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[64];
    while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    Begin();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

SessionEnd::~SessionEnd() {
  // From now on a signal ends the process as it would have without us.
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
}

void SessionEnd::Begin() {
  if (ending_ || runtime_.Ended()) return;
  ending_ = true;
  steps_.start();
  // Now as well: a session manager waits only for what its request does.
  Step();
}

void SessionEnd::Step() {
  if (runtime_.Ended()) {
    steps_.stop();
    return;
  }
  // A dialog of Qt's waits inside a handler: its Cancel (a message, its OK)
  // lets the handler go on to its end.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && !dynamic_cast<FormWindow*>(modal)) {
    modal->close();
    return;
  }
  // The program's own modal window goes as its close box takes it.
  if (Form* modal = runtime_.TopModal()) {
    input_.CloseBox(*modal);
    return;
  }
  // A picture loading, a wait: after it.
  if (runtime_.HandlingEvent()) return;
  const std::vector<FormSlotBase*> loaded = runtime_.Slots();
  for (FormSlotBase* slot : loaded) {
    Form* form = slot->Peek();
    if (form && form->ShowInTaskbar()) input_.CloseBox(*form);
    if (runtime_.Ended()) return;
  }
}

}  // namespace pictavo::qt
