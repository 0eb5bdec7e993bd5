#include "tools/bench/step_painted_figure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/pictures/picture_library.h"
#include "platform/qt/peers/form_window.h"
#include "platform/qt/peers/picture_box_peer.h"
#include "tools/bench/qt_viewer.h"
#include "tools/bench/scratch_folder.h"
#include "ui/file_selection/form1.h"
#include "ui/viewer/form2.h"

namespace pictavo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Sees the first paint of a picture box once the viewer holds a picture
// other than the one before the key with pixels to draw: a box's paint
// shows its background alone while the new picture's pixels are still being
// decoded, and that is no picture for the user. Filters see an event before
// it is handled, but Qt paints a window's widgets and flushes its backing
// store within one event: once that event is processed, the picture is painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(const app::Form2& viewer) : viewer_(viewer), before_(Shown()) { qApp->installEventFilter(this); }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Paint && dynamic_cast<qt::PictureBoxPeer*>(target) && NewPixelsToDraw()) seen_ = true;
    return false;
  }
  bool Seen() const { return seen_; }

 private:
  // The pictures of the viewer's two boxes, either of which presents.
  std::pair<const void*, const void*> Shown() const {
    return {viewer_.Picture1.GetPicture().Data().get(), viewer_.Picture3.GetPicture().Data().get()};
  }
  bool NewPixelsToDraw() const {
    for (const PictureBox* box : {&viewer_.Picture1, &viewer_.Picture3}) {
      const void* data = box->GetPicture().Data().get();
      if (data && data != before_.first && data != before_.second &&
          !pictures::PaintableOf(box->GetPicture()).image.isNull())
        return true;
    }
    return false;
  }
  const app::Form2& viewer_;
  const std::pair<const void*, const void*> before_;
  bool seen_ = false;
};

// Runs the program's events until `done` or the deadline. Not a nested
// QEventLoop: once a viewer has ended the program (which quits the
// application), such a loop would return at once.
void RunEventsUntil(const std::function<bool()>& done, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  QTimer wake;  // so that the wait below ends at the deadline
  wake.start(int(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()));
  while (!done() && Clock::now() < deadline) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One Down key to the viewer's window, in milliseconds to the picture drawn.
double TimedStep(QtViewer& viewer) {
  app::Form2* form = viewer.PictureWindow();
  qt::FormWindow* window = form ? viewer.Backend().WindowOf(*form) : nullptr;
  if (!window) throw std::runtime_error("the viewer is not shown");
  const int before = viewer.MainWindow().File1.ListIndex();
  PaintWatch watch(*form);
  const double ms = MillisecondsOf([&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(window->Client(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(window->Client(), &release);
    RunEventsUntil([&] { return watch.Seen(); }, std::chrono::seconds(10));
    QtViewer::WaitForDisplay();
  });
  if (!watch.Seen()) throw std::runtime_error("no picture painted within 10 seconds of the key");
  if (viewer.MainWindow().File1.ListIndex() != before + 1) throw std::runtime_error("the key did not step");
  return ms;
}

double MedianStep(const std::string& home, const std::string& folder, bool hintsIgnored, const BenchOptions& options) {
  QtViewer viewer(home, folder, hintsIgnored);
  viewer.Backend().Input().ClickEntry(viewer.MainWindow().File1, 0);
  std::vector<double> steps;
  for (int i = 0; i < options.rounds; ++i) {
    // The user looks at the picture; the program's workers and paints go on.
    RunEventsUntil([] { return false; }, std::chrono::milliseconds(options.stepMilliseconds));
    steps.push_back(TimedStep(viewer));
  }
  return Median(steps);
}

}  // namespace

Figure MeasureSteppingPainted(const BenchOptions& options) {
  ScratchFolder scratch;
  const std::string folder = scratch.Folder("photos");
  WriteJpegs(folder, options.rounds + 2, options.jpegWidth, options.jpegHeight);
  const double cold = MedianStep(scratch.Folder("cold"), folder, true, options);
  const double ahead = MedianStep(scratch.Folder("ahead"), folder, false, options);
  return {"step-painted-jpeg-" + MegapixelName(options.jpegWidth, options.jpegHeight), ahead, "ms", cold};
}

}  // namespace pictavo::bench
