#include "platform/qt/services/disk_wait.h"

#include <QEvent>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>

#include "platform/qt/display/display_flush.h"

namespace pictavo::qt {
namespace {

// A window manager's close would run the model's unload inside the step
// that waits: it is refused, as a window under a modal dialog refuses it.
class CloseRefusal : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
};

// How often the wait looks whether its call has ended.
constexpr int kLookMilliseconds = 10;

}  // namespace

void DiskWait::operator()(const std::function<bool()>& finished, DiskCalls::Clock::time_point deadline) {
  const bool ticking = programTimer_.isActive();
  const int untilTick = programTimer_.remainingTime();
  programTimer_.stop();
  // A pointer the program set (the hourglass of a load, the hidden cursor of
  // a show) stays as it is.
  const bool hourglass = QGuiApplication::overrideCursor() == nullptr;
  if (hourglass) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  FlushDisplay();
  CloseRefusal refusal;
  qApp->installEventFilter(&refusal);
  QTimer look;
  look.start(kLookMilliseconds);
  QEventLoop loop;
  while (!finished() && DiskCalls::Clock::now() < deadline)
    loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                       QEventLoop::WaitForMoreEvents);
  qApp->removeEventFilter(&refusal);
  if (hourglass) QGuiApplication::restoreOverrideCursor();
  if (ticking) programTimer_.start(std::max(0, untilTick));
}

}  // namespace pictavo::qt
