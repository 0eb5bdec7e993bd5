// A large picture's pixels live in memory mapped for them alone; what the
// decoders see of them is what they see of a small picture's.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "platform/pictures/decode_support.h"
#include "platform/pictures/mapped_image.h"

namespace pictavo::pictures {
namespace {

bool AllZero(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    if (std::any_of(row, row + image.bytesPerLine(), [](uchar b) { return b != 0; })) return false;
  }
  return true;
}

TEST(MappedImageTest, NewPicturesStartTransparentBlackAtEverySize) {
  struct Case {
    int width, height;
    QImage::Format format;
  };
  const Case cases[] = {
      {16, 16, QImage::Format_ARGB32},              // the allocator's
      {2000, 1000, QImage::Format_RGB32},           // mapped
      {1001, 1333, QImage::Format_ARGB32_Premultiplied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    DecodeContext context;
    const QImage image = NewImage(c.width, c.height, c.format, context);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(image.format(), c.format);
    EXPECT_TRUE(AllZero(image));
  }
}

TEST(MappedImageTest, AMappedPictureIsWrittenInPlaceAndCopiedOnChange) {
  QImage image = NewMappedImage(1500, 800, QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  const uchar* mapped = image.constBits();
  image.setPixel(10, 20, 0xff123456);
  EXPECT_EQ(image.constBits(), mapped);  // the decoder writes where it was mapped
  QImage copy = image;
  copy.setPixel(10, 20, 0xff654321);
  EXPECT_EQ(image.pixel(10, 20), 0xff123456u);
  EXPECT_EQ(copy.pixel(10, 20), 0xff654321u);
  image = QImage();  // unmapped; the copy has its own pixels
  EXPECT_EQ(copy.pixel(10, 20), 0xff654321u);
}

}  // namespace
}  // namespace pictavo::pictures
