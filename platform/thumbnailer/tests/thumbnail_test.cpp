/*
 * Checks the steps from a picture file to PNG bytes: loading at a fitting size, scaling down, and
 * encoding. The scaling and encoding tests paint their own images; the loading test reads sample
 * files from PICTAVO_SAMPLES_DIR.
 */
#include "platform/thumbnailer/thumbnail.h"

#include <gtest/gtest.h>

#include <QColor>
#include <string>

#include "platform/pictures/picture_library.h"

namespace pictavo::thumbnailer {
namespace {

TEST(ThumbnailOf, FitsTheLongerSideAndKeepsTheProportions) {
  struct Case {
    int width, height, size, expectedWidth, expectedHeight;
  };
  // The shorter side follows the longer one's scale: 999 x 333 in 256 gives 333 * 256 / 999 =
  // 85.3, so 85. It never drops to nothing: 4096 x 1 in 128 would give 0.03 and stays 1. A picture
  // that already fits, such as 100 x 50, keeps its size.
  const Case cases[] = {
      {1000, 500, 128, 128, 64},  {500, 1000, 128, 64, 128}, {128, 128, 128, 128, 128},
      {100, 50, 128, 100, 50},    {4096, 1, 128, 128, 1},    {1, 4096, 128, 1, 128},
      {3, 2, 1, 1, 1},            {999, 333, 256, 256, 85},
  };
  for (const Case& c : cases) {
    QImage picture(c.width, c.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QImage thumbnail = ThumbnailOf(picture, c.size);
    EXPECT_EQ(thumbnail.width(), c.expectedWidth) << c.width << "x" << c.height << " in " << c.size;
    EXPECT_EQ(thumbnail.height(), c.expectedHeight) << c.width << "x" << c.height << " in " << c.size;
  }
}

TEST(ThumbnailOf, KeepsTheColoursAndTheTransparency) {
  QImage picture(400, 200, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  // The left half becomes opaque red, the right half stays transparent. Opaque colours are the
  // same premultiplied or not, so the value can be stored as it is.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
  const QImage thumbnail = ThumbnailOf(picture, 100);
  ASSERT_EQ(thumbnail.size(), QSize(100, 50));
  // In the thumbnail the halves meet at x = 50. Columns 10 and 90 lie far from that seam, where
  // scaling may blend the two.
  EXPECT_EQ(thumbnail.pixelColor(10, 25), QColor(255, 0, 0));
  EXPECT_EQ(thumbnail.pixelColor(90, 25).alpha(), 0);

  // And so does the PNG file.
  const QByteArray png = PngOf(thumbnail);
  // The eight bytes every PNG file begins with.
  ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
  const QImage read = QImage::fromData(png, "PNG");
  ASSERT_EQ(read.size(), thumbnail.size());
  EXPECT_EQ(read.pixelColor(10, 25), QColor(255, 0, 0));
  EXPECT_EQ(read.pixelColor(90, 25).alpha(), 0);
}

TEST(LoadToFit, DrawsASmallMetafileAgainAtTheSizeAndLeavesTheRestAsTheyAre) {
  struct Case {
    std::string sample;
    int size;
    QSize expected;
  };
  // A metafile is enlarged until its longer side meets the size, 400 x 300 doubling to 800 x 600,
  // but is not reduced at this stage.
  const Case cases[] = {
      {"wmf/pillow/drawing.wmf", 256, {256, 256}},     // 110 x 110 at 96 dpi
      {"wmf/made-here/drawing.wmf", 800, {800, 600}},  // 400 x 300
      {"wmf/made-here/drawing.wmf", 128, {400, 300}},  // made smaller later, as any picture
      {"bmp/bmpsuite/g/rgb24.bmp", 1024, {127, 64}},   // pixels are never enlarged
  };
  for (const Case& c : cases) {
    const std::string path = std::string(PICTAVO_SAMPLES_DIR) + "/" + c.sample;
    EXPECT_EQ(pictures::ImageOf(LoadToFit(path, c.size)).size(), c.expected) << c.sample << " at " << c.size;
  }
}

}  // namespace
}  // namespace pictavo::thumbnailer
