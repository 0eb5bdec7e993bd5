// A JPEG in a picture box is painted as its pixels come: the load returns
// with the header's size, the box repaints by itself once the pixels are
// there, and what it paints is the picture a load at once gives; a file
// whose data breaks after a good header leaves the background, and what
// is painted is reported on the screen.
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <future>
#include <gtest/gtest.h>

#include "platform/pictures/decode_queue.h"
#include "platform/pictures/picture_bits.h"
#include "platform/pictures/picture_library.h"
#include "platform/qt/peers/control_peer_base.h"
#include "platform/qt/tests/qt_test_world.h"

namespace pictavo::qt {
namespace {

// Counts the paints a widget gets once `ready` holds.
class PaintsAfter : public QObject {
 public:
  PaintsAfter(QWidget& widget, std::function<bool()> ready) : ready_(std::move(ready)) {
    widget.installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && ready_()) ++count;
    return false;
  }

 private:
  std::function<bool()> ready_;
};

bool PaintedBeforeDeadline(const PaintsAfter& paints) {
  const QDeadlineTimer deadline(10000);
  while (paints.count == 0 && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return paints.count > 0;
}

std::string Photograph(const std::string& folder, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) % 256));
  const std::string path = folder + "/photo.jpg";
  EXPECT_TRUE(image.save(QString::fromStdString(path), "JPEG", 90));
  return path;
}

TEST(PendingPicturePaint, TheBoxRepaintsByItselfWhenThePixelsComeAndShowsWhatALoadAtOnceGives) {
  testing::QtWorld world;
  // Large enough that its pixels come well after the box's first paint.
  const std::string path = Photograph(world.Folder(), 3000, 2000);
  auto& form = world.kinds();
  form.Show();
  form.Box.SetAutoSize(true);
  QWidget& box = dynamic_cast<ControlPeerBase&>(*form.Box.Peer()).Widget();
  PaintsAfter paints(box, [&] { return pictures::PaintableOf(form.Box.GetPicture()).complete; });
  form.Box.SetPicture(world.runtime.LoadPicture(path));
  EXPECT_EQ(form.Box.GetPicture().WidthPixels(), 3000) << "the size is the header's, at once";
  ASSERT_TRUE(PaintedBeforeDeadline(paints)) << "no paint came after the pixels";
  const QImage expected = pictures::ImageOf(pictures::LoadPictureFile(path));
  const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint border(2, 2);  // the sunken frame's
  for (const QPoint at : {QPoint(0, 0), QPoint(1500, 1000), QPoint(2999, 1999)})
    EXPECT_EQ(shot.pixel(at + border), expected.pixel(at)) << at.x() << "," << at.y();
}

TEST(PendingPicturePaint, DataBrokenAfterTheHeaderLeavesTheBackgroundAndNoWait) {
  testing::QtWorld world;
  // A good header and no scan data at all: libjpeg gives up on the rows.
  const std::string good = Photograph(world.Folder(), 64, 48);
  QFile file(QString::fromStdString(good));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  const qsizetype scan = bytes.indexOf(QByteArray("\xff\xda", 2));
  ASSERT_GT(scan, 0);
  bytes[scan + 6] = char(0x33);  // the scan's tables: number 3, never defined
  const std::string broken = world.Folder() + "/broken.jpg";
  QFile out(QString::fromStdString(broken));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();
  auto& form = world.kinds();
  form.Show();
  form.Box.SetAutoSize(true);
  form.Box.SetBackColor(0x0000ff);  // red
  QWidget& box = dynamic_cast<ControlPeerBase&>(*form.Box.Peer()).Widget();
  PaintsAfter paints(box, [&] { return pictures::PaintableOf(form.Box.GetPicture()).complete; });
  form.Box.SetPicture(world.runtime.LoadPicture(broken));
  EXPECT_EQ(form.Box.GetPicture().WidthPixels(), 64);
  ASSERT_TRUE(PaintedBeforeDeadline(paints));
  EXPECT_EQ(box.grab().toImage().pixelColor(32, 24), QColor(255, 0, 0));
}

// An 80 x 60 picture in `colour` whose pixels the test hands out on the
// queue: its band, rows 20 to 39, once `band` is set, the whole once
// `whole` is (or at once, without a band, when `wholeFirst`). Promises
// given up let it go on.
struct HandMadePixels {
  std::promise<void> band, whole;
  bool wholeFirst = false;

  Picture SubmittedTo(pictures::DecodeQueue& queue, QColor colour) {
    auto decode = [colour, band = band.get_future().share(), whole = whole.get_future().share(),
                   wholeFirst = wholeFirst](pictures::Bytes, pictures::DecodeContext&,
                                            const pictures::JpegOutput& output) {
      QImage image(80, 60, QImage::Format_RGB32);
      image.fill(colour);
      if (wholeFirst) return image;
      band.wait();
      if (!output.rows({image, QRect(0, 20, 80, 20), false})) return QImage();
      whole.wait();
      return image;
    };
    return Picture(PictureType::Bitmap, 80, 60, 80 * 15, 60 * 15,
                   std::make_shared<const pictures::PictureBits>(queue.Submit({}, {80, 60}, 1.0, true, decode)));
  }
};

// The report lets the work ahead go (a read hinted ahead runs).
TEST(PendingPicturePaint, APartPaintedOrAWholeFirstPaintedIsReportedOnTheScreen) {
  testing::QtWorld world;
  auto& form = world.kinds();
  form.Show();
  form.Box.SetAutoSize(true);
  const struct {
    const char* what;
    bool visible, wholeFirst;
    bool reported;
  } cases[] = {{"a part painted", true, false, true},
               {"the whole there before anything was painted", true, true, true},
               {"a box out of sight", false, false, false}};
  for (const auto& c : cases) {
    pictures::DecodeQueue queue(std::chrono::hours(1));  // nothing ends the wait for a paint but its report
    queue.SetVisibleSize({80, 20});
    HandMadePixels pixels;
    pixels.wholeFirst = c.wholeFirst;
    pixels.band.set_value();
    std::atomic<bool> reported{false};
    form.Box.SetVisible(c.visible);
    form.Box.SetPicture(pixels.SubmittedTo(queue, Qt::green));
    queue.Hint({[&reported](const std::atomic<bool>&) { reported = true; }});
    const QDeadlineTimer deadline(c.reported ? 10000 : 300);
    while (!reported && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(reported.load(), c.reported) << c.what;
    form.Box.SetPicture(Picture());
    QApplication::processEvents();
  }
}

// A step onto a picture with no pixels yet keeps the picture before on the
// screen, never the background alone; then the new one's pixels as they
// come; with none for long, the background.
TEST(PendingPicturePaint, AStepKeepsThePictureBeforeUntilTheNextHasPixels) {
  testing::QtWorld world;
  auto& form = world.kinds();
  form.Show();
  form.Box.SetAutoSize(true);
  form.Box.SetBackColor(0x0000ff);  // red
  QWidget& box = dynamic_cast<ControlPeerBase&>(*form.Box.Peer()).Widget();
  const auto shownAt = [&](QPoint at) { return box.grab().toImage().pixelColor(at); };
  const auto shownSoon = [&](QPoint at, QColor colour) {
    const QDeadlineTimer deadline(10000);
    while (shownAt(at) != colour && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return shownAt(at);
  };
  QImage green(80, 60, QImage::Format_RGB32);
  green.fill(Qt::green);
  form.Box.SetPicture(Picture(PictureType::Bitmap, 80, 60, 80 * 15, 60 * 15,
                              std::make_shared<const pictures::PictureBits>(green, QByteArray())));
  ASSERT_EQ(shownAt({40, 30}), QColor(Qt::green));

  pictures::DecodeQueue queue;
  queue.SetVisibleSize({80, 20});
  HandMadePixels next, never;
  form.Box.SetPicture(next.SubmittedTo(queue, Qt::blue));
  EXPECT_EQ(shownAt({40, 30}), QColor(Qt::green)) << "the background alone between two pictures";
  next.band.set_value();
  EXPECT_EQ(shownSoon({40, 30}, Qt::blue), QColor(Qt::blue)) << "the new picture's band";
  EXPECT_EQ(shownAt({40, 5}), QColor(Qt::red)) << "the rest still to come";

  form.Box.SetPicture(never.SubmittedTo(queue, Qt::yellow));
  EXPECT_EQ(shownAt({40, 30}), QColor(Qt::blue));
  EXPECT_EQ(shownSoon({40, 30}, Qt::red), QColor(Qt::red)) << "the picture before stayed for good";
  form.Box.SetPicture(Picture());
}

}  // namespace
}  // namespace pictavo::qt
