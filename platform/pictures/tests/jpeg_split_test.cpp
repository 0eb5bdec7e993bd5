// A photograph's whole decoded in two at once: the rows are those of a
// decode from the top, pixel for pixel, whatever the sampling, wherever the
// split falls and whether the pixels are fresh or written before (the
// thread beside then takes over rows below the band too); the band on
// screen comes from the split down; files it cannot split are decoded from
// the top; a decode called off stops both.
#include <QImage>
#include <atomic>
#include <turbojpeg.h>

#include "platform/pictures/decoders.h"
#include "platform/pictures/tests/picture_test_support.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

// Fine detail in every channel, so that upsampling and block edges show.
QByteArray Encoded(int w, int h, int sampling, int flags = 0) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 5 + y) % 256, (y * 3) % 256, (x * 7 + y * 13) % 256));
  return testing::JpegOf(image, sampling, 85, flags);
}

Bytes BytesOf(const QByteArray& file) { return {reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())}; }

QImage FromTheTop(const QByteArray& file) {
  DecodeContext context;
  return DecodeJpeg(BytesOf(file), context);
}

struct Band {
  QImage image;
  int top = -1;
};

// Into `writtenBefore` when it is given and of the picture's size.
QImage InTwo(const QByteArray& file, int splitAt, int bandRows, Band& band, QImage* writtenBefore = nullptr) {
  DecodeContext context;
  JpegOutput output;
  output.splitAt = splitAt;
  output.bandRows = bandRows;
  output.bandDone = [&band](QImage image, int top) { band = {image.copy(), top}; };
  output.buffer = writtenBefore;
  return DecodeJpeg(BytesOf(file), context, output);
}

TEST(JpegInTwo, GivesTheRowsOfADecodeFromTheTopWithTheBandFromTheSplit) {
  const struct { int sampling; int w, h, splitAt, bandRows; const char* what; } cases[] = {
      {TJSAMP_420, 640, 481, 200, 300, "4:2:0, split inside a row of blocks"},
      {TJSAMP_420, 333, 250, 16, 250, "4:2:0, split at the second row of blocks, band to the bottom"},
      {TJSAMP_420, 320, 240, 1, 20, "4:2:0, split after the first row"},
      {TJSAMP_420, 200, 403, 390, 400, "4:2:0, split in the last row of blocks"},
      {TJSAMP_420, 200, 403, 402, 403, "4:2:0, split before the last row"},
      {TJSAMP_422, 301, 299, 150, 160, "4:2:2"},
      {TJSAMP_444, 257, 300, 8, 100, "4:4:4, rows of 8"},
      {TJSAMP_440, 256, 333, 100, 200, "4:4:0"},
      {TJSAMP_GRAY, 300, 301, 101, 250, "grey"},
  };
  for (const auto& c : cases) {
    const QByteArray file = Encoded(c.w, c.h, c.sampling);
    const QImage top = FromTheTop(file);
    Band band;
    const QImage split = InTwo(file, c.splitAt, c.bandRows, band);
    EXPECT_EQ(split, top) << c.what;
    ASSERT_FALSE(band.image.isNull()) << c.what;
    EXPECT_EQ(band.top, c.splitAt) << c.what;

    EXPECT_EQ(band.top + band.image.height(), c.bandRows) << c.what;
    EXPECT_EQ(band.image, top.copy(0, band.top, c.w, band.image.height())) << c.what;

    QImage writtenBefore(c.w, c.h, QImage::Format_RGB32);
    writtenBefore.fill(Qt::magenta);  // any row left unwritten shows
    Band again;
    EXPECT_EQ(InTwo(file, c.splitAt, c.bandRows, again, &writtenBefore), top) << c.what << ", written before";
    EXPECT_EQ(again.image, band.image) << c.what << ", written before";
  }
}

TEST(JpegInTwo, FilesThatCannotBeSplitAreDecodedFromTheTop) {
  const struct { QByteArray file; int splitAt; const char* what; } cases[] = {
      {Encoded(320, 240, TJSAMP_420, TJFLAG_PROGRESSIVE), 100, "progressive: its data would be read twice"},
      {Encoded(320, 240, TJSAMP_420), 240, "the split below the picture"},
  };
  for (const auto& c : cases) {
    Band band;
    EXPECT_EQ(InTwo(c.file, c.splitAt, 200, band), FromTheTop(c.file)) << c.what;
    EXPECT_EQ(band.top, 0) << c.what << ": the band is the rows from the top";
    EXPECT_EQ(band.image.height(), 200) << c.what;
  }
}

TEST(JpegInTwo, ADecodeCalledOffStopsBothHalvesWithError18) {
  const QByteArray file = Encoded(1024, 1024, TJSAMP_420);
  const std::atomic<bool> cancelled{true};
  DecodeContext context(nullptr, &cancelled);
  JpegOutput output;
  output.splitAt = 512;
  output.bandRows = 600;
  try {
    DecodeJpeg(BytesOf(file), context, output);
    ADD_FAILURE() << "decoded a picture called off";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Code(), 18);
  }
}

}  // namespace
}  // namespace pictavo::pictures
