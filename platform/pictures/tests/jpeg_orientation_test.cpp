// EXIF orientations are applied as the rows come, without a second copy of
// the picture: on a picture wider than tall, every pixel lands where turning
// or mirroring the stored picture puts it, and the sides swap for 5 to 8.
#include <QTransform>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

// An APP1 segment holding EXIF IFD0 with one orientation tag, little-endian.
QByteArray ExifSegment(int orientation) {
  QByteArray tiff = QByteArray::fromHex("49492a0008000000");  // "II", 42, IFD0 at 8
  tiff += QByteArray::fromHex("0100");                          // one entry
  tiff += QByteArray::fromHex("12010300010000");                // tag 0x0112, SHORT, count 1
  tiff += char(0);
  tiff += char(orientation);
  tiff += QByteArray(3, '\0');
  tiff += QByteArray(4, '\0');  // no next IFD
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment = QByteArray::fromHex("ffe1");
  segment += char((payload.size() + 2) >> 8);
  segment += char((payload.size() + 2) & 0xff);
  return segment + payload;
}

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
    const QByteArray file = plain.left(2) + ExifSegment(orientation) + plain.mid(2);
    const QImage shown = ImageOf(LoadBytes(file)).convertToFormat(QImage::Format_RGB32);
    const QImage expected = Upright(stored, orientation).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown.size(), orientation >= 5 ? QSize(24, 40) : QSize(40, 24));
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace
}  // namespace pictavo::pictures::testing
