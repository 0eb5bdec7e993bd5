// While a disk call hangs, the windows keep painting under the hourglass, and
// neither the program's timer nor a window manager's close is handled.
#include "platform/qt/services/disk_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pictavo::qt {
namespace {

using namespace std::chrono_literals;

// Runs calls through DiskCalls with a DiskWait and checks what the GUI thread does meanwhile. The
// widget counts its paints and notes whether the hourglass was up during one; the counters are
// atomic because the running call reads them while the GUI thread paints. The fixture waits for
// the first paint, so a test starts from a window already drawn.
class CountingWidget : public QWidget {
 public:
  std::atomic<int> paints{0};
  std::atomic<bool> hourglassSeen{false};

 protected:
  void paintEvent(QPaintEvent*) override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor && cursor->shape() == Qt::WaitCursor) hourglassSeen = true;
    ++paints;
  }
};

// Returns without a word after five seconds, so callers check the condition themselves afterwards.
void HandleEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer deadline;
  deadline.start();
  while (!done() && deadline.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct DiskWaitTest : testing::Test {
  // Declared before `calls`, whose initializer uses it; members are built in this order.
  QTimer programTimer;
  DiskCalls calls{3s, DiskWait(programTimer)};
  CountingWidget window;

  void SetUp() override {
    window.resize(100, 100);
    window.show();
    HandleEventsUntil([&] { return window.paints > 0; });
  }
};

TEST_F(DiskWaitTest, TheWindowsPaintUnderTheHourglassWhileACallHangs) {
  const int before = window.paints;
  window.update();
  CountingWidget* painted = &window;
  // The call ends once the window has painted again, or gives up.
  const bool paintedMeanwhile = calls.Run("/", [painted, before] {
    // Ends the call even if no paint comes, so a failure shows as a false result and not as a
    // hang.
    const auto giveUp = std::chrono::steady_clock::now() + 2s;
    while (painted->paints == before && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    return painted->paints > before;
  });
  EXPECT_TRUE(paintedMeanwhile);
  EXPECT_TRUE(window.hourglassSeen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DiskWaitTest, TheProgramsTimerAndAWindowManagersCloseWaitUntilTheCallHasEnded) {
  std::atomic<int> ticks{0};
  programTimer.setSingleShot(true);
  QObject::connect(&programTimer, &QTimer::timeout, [&] { ++ticks; });
  // Due after 10 ms, long before the 200 ms call ends, so an unheld timer would be counted in
  // ticksDuringCall.
  programTimer.start(10);
  QApplication::postEvent(&window, new QCloseEvent);
  std::atomic<int>* seen = &ticks;
  const int ticksDuringCall = calls.Run("/", [seen] {
    std::this_thread::sleep_for(200ms);
    return seen->load();
  });
  EXPECT_EQ(ticksDuringCall, 0);
  // Checked before events are handled again, so a close let through during the call would show
  // here.
  EXPECT_TRUE(window.isVisible());
  HandleEventsUntil([&] { return ticks > 0; });
  // The held tick arrives once, neither lost nor doubled.
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace pictavo::qt
