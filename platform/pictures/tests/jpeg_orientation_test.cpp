// EXIF orientations are applied as the rows come, without a second copy of
// the picture: on a picture wider than tall, every pixel lands where turning
// or mirroring the stored picture puts it, and the sides swap for 5 to 8.
#include <QTransform>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

// The stored picture turned as the orientation says, by Qt's transforms.
QImage Upright(const QImage& stored, int orientation) {
  switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return stored.transformed(QTransform().rotate(90));
    case 7: return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
  }
}

TEST(JpegOrientation, EachOrientationPlacesEveryPixel) {
  QTemporaryDir dir;
  const QByteArray plain = SampleBytes(dir, "jpeg", 40, 24);
  const QImage stored = ImageOf(LoadBytes(plain)).convertToFormat(QImage::Format_RGB32);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QByteArray file = WithOrientation(plain, orientation);
    const QImage shown = ImageOf(LoadBytes(file)).convertToFormat(QImage::Format_RGB32);
    const QImage expected = Upright(stored, orientation).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown.size(), orientation >= 5 ? QSize(24, 40) : QSize(40, 24));
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace
}  // namespace pictavo::pictures::testing
