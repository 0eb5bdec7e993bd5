// A JPEG in a picture box is painted as its pixels come: the load returns
// with the header's size, the box repaints by itself once the pixels are
// there, and what it paints is the picture a load at once gives; a file
// whose data breaks after a good header leaves the background, and a part
// painted before the whole is reported on the screen.
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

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

TEST(PendingPicturePaint, APartPaintedOrAWholeFirstPaintedIsReportedOnTheScreen) {
  testing::QtWorld world;
  auto& form = world.kinds();
  form.Show();
  form.Box.SetAutoSize(true);
  const struct {
    const char* what;
    bool visible, part, whole;
    bool reported;
  } cases[] = {{"a part painted", true, true, false, true},
               {"the whole there before its part was painted", true, true, true, true},
               {"nothing decoded yet", true, false, false, false},
               {"a box out of sight", false, true, false, false}};
  for (const auto& c : cases) {
    std::atomic<int> reports{0};
    auto pending = std::make_shared<pictures::PendingPixels>(std::function<void()>{}, std::function<void(QImage)>{},
                                                             [&reports] { ++reports; });
    if (c.part) {
      QImage part(40, 30, QImage::Format_RGB32);
      part.fill(Qt::green);
      pending->PublishRegion(part, QPoint(20, 15));
    }
    if (c.whole) {
      QImage whole(80, 60, QImage::Format_RGB32);
      whole.fill(Qt::green);
      pending->PublishWhole(whole);
    }
    form.Box.SetVisible(c.visible);
    form.Box.SetPicture(Picture(PictureType::Bitmap, 80, 60, 80 * 15, 60 * 15,
                                std::make_shared<const pictures::PictureBits>(pending)));
    const QDeadlineTimer deadline(c.reported ? 10000 : 300);
    while (reports == 0 && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(reports > 0, c.reported) << c.what;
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
  const auto picture = [](std::shared_ptr<const pictures::PictureBits> bits) {
    return Picture(PictureType::Bitmap, 80, 60, 80 * 15, 60 * 15, std::move(bits));
  };
  QImage green(80, 60, QImage::Format_RGB32);
  green.fill(Qt::green);
  form.Box.SetPicture(picture(std::make_shared<const pictures::PictureBits>(green, QByteArray())));
  ASSERT_EQ(shownAt({40, 30}), QColor(Qt::green));

  auto pending = std::make_shared<pictures::PendingPixels>();
  form.Box.SetPicture(picture(std::make_shared<const pictures::PictureBits>(pending)));
  EXPECT_EQ(shownAt({40, 30}), QColor(Qt::green)) << "the background alone between two pictures";
  QImage band(80, 20, QImage::Format_RGB32);
  band.fill(Qt::blue);
  pending->PublishRegion(band, QPoint(0, 20));
  EXPECT_EQ(shownAt({40, 30}), QColor(Qt::blue)) << "the new picture's band";
  EXPECT_EQ(shownAt({40, 5}), QColor(Qt::red)) << "the rest still to come";

  auto never = std::make_shared<pictures::PendingPixels>();
  form.Box.SetPicture(picture(std::make_shared<const pictures::PictureBits>(never)));
  EXPECT_EQ(shownAt({40, 30}), QColor(Qt::blue));
  const QDeadlineTimer deadline(10000);
  while (shownAt({40, 30}) != QColor(Qt::red) && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(shownAt({40, 30}), QColor(Qt::red)) << "the picture before stayed for good";
  form.Box.SetPicture(Picture());
}

}  // namespace
}  // namespace pictavo::qt
