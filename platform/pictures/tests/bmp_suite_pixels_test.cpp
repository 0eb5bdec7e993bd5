// The BMP suite's good files all depict the picture of g/rgb24.bmp, in
// other bit counts, palettes, orders and sizes. Each, as our decoder gives
// it, is compared by pixels with that picture as Qt's own reader gives it.
// Files that keep every pixel's colour compare pixel by pixel, within the
// rounding their channels' bits need; dithered files compare by the
// averages of small blocks, where the dithering evens out, and those of 16
// colours or fewer, which cannot hold the picture's colours, by the shape of
// their lightness. The tolerances are a little above what a sound decoder
// gives; a picture upside down is far outside each.
#include <cmath>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

enum class Compare {
  Pixels,      // every pixel's channels within the rounding of their bits
  Blocks,      // averages of blocks, colour
  GreyBlocks,  // averages of blocks, lightness only
  Shape,       // averages of blocks, lightness, correlated: for palettes too small for the colours
};

struct SuiteCase {
  const char* file;
  Compare compare;
  int redBits = 8, greenBits = 8, blueBits = 8;  // for Pixels
  double blockTolerance = 0;                      // mean difference, 0..255, for Blocks and GreyBlocks
  double leastCorrelation = 0.9;                  // for Shape
};

const SuiteCase kSuite[] = {
    {"pal1.bmp", Compare::Shape, 8, 8, 8, 0, 0.8},
    {"pal1bg.bmp", Compare::Shape, 8, 8, 8, 0, 0.8},
    {"pal1wb.bmp", Compare::Shape, 8, 8, 8, 0, 0.8},
    {"pal4.bmp", Compare::Shape},
    {"pal4gs.bmp", Compare::GreyBlocks, 8, 8, 8, 10},
    {"pal4rle.bmp", Compare::Shape},
    {"pal8-0.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8gs.bmp", Compare::GreyBlocks, 8, 8, 8, 10},
    {"pal8nonsquare.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8os2.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8rle.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8topdown.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8v4.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8v5.bmp", Compare::Blocks, 8, 8, 8, 4},
    {"pal8w124.bmp", Compare::Blocks, 8, 8, 8, 12},
    {"pal8w125.bmp", Compare::Blocks, 8, 8, 8, 10},
    {"pal8w126.bmp", Compare::Blocks, 8, 8, 8, 7},
    {"rgb16-565.bmp", Compare::Pixels, 5, 6, 5},
    {"rgb16-565pal.bmp", Compare::Pixels, 5, 6, 5},
    {"rgb16.bmp", Compare::Pixels, 5, 5, 5},
    {"rgb16bfdef.bmp", Compare::Pixels, 5, 5, 5},
    {"rgb24pal.bmp", Compare::Pixels},
    {"rgb32.bmp", Compare::Pixels},
    {"rgb32bf.bmp", Compare::Pixels},
    {"rgb32bfdef.bmp", Compare::Pixels},
};

QImage Reference(const QSize& size) {
  QImage reference(QString::fromStdString(SamplesDir() + "/bmp/bmpsuite/g/rgb24.bmp"));
  EXPECT_FALSE(reference.isNull()) << "Qt's reader did not read the reference";
  reference = reference.convertToFormat(QImage::Format_RGB32);
  if (reference.size() == size) return reference;
  return reference.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A channel of `bits` bits stands for 2^bits evenly spread levels; the nearest
// one to an 8-bit value is at most half a step away, and the decoder's 8-bit
// form of that level half a unit more.
int RoundingAllowed(int bits) { return int(127.5 / ((1 << bits) - 1) + 0.5); }

double Grey(QRgb p, int) { return qGray(p); }

constexpr int kBlock = 8;

// Averages of kBlock x kBlock blocks of `value` (one number or three channels).
std::vector<double> BlockAverages(const QImage& image, int channels, const std::function<double(QRgb, int)>& value) {
  std::vector<double> out;
  for (int by = 0; by + kBlock <= image.height(); by += kBlock)
    for (int bx = 0; bx + kBlock <= image.width(); bx += kBlock)
      for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) sum += value(image.pixel(x, y), c);
        out.push_back(sum / (kBlock * kBlock));
      }
  return out;
}

double MeanAbsoluteDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return a.empty() ? 255 : sum / double(a.size());
}

// Pearson's correlation of two series of the same length.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = double(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double Channel(QRgb p, int c) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p); }

void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.file; }

class BmpSuitePixels : public ::testing::TestWithParam<SuiteCase> {};

TEST_P(BmpSuitePixels, DepictsTheReferencePicture) {
  const SuiteCase c = GetParam();
  const QImage ours = ImageOf(LoadPictureFile(SamplesDir() + "/bmp/bmpsuite/g/" + c.file))
                          .convertToFormat(QImage::Format_RGB32);
  const QImage reference = Reference(ours.size());
  ASSERT_EQ(ours.size(), reference.size());
  switch (c.compare) {
    case Compare::Pixels: {
      const int allowed[3] = {RoundingAllowed(c.redBits), RoundingAllowed(c.greenBits), RoundingAllowed(c.blueBits)};
      int worst[3] = {0, 0, 0};
      for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
          for (int ch = 0; ch < 3; ++ch) {
            const int difference = int(std::abs(Channel(ours.pixel(x, y), ch) - Channel(reference.pixel(x, y), ch)));
            worst[ch] = std::max(worst[ch], difference);
          }
      for (int ch = 0; ch < 3; ++ch) EXPECT_LE(worst[ch], allowed[ch]) << "channel " << "RGB"[ch];
      break;
    }
    case Compare::Blocks: {
      const double mean = MeanAbsoluteDifference(BlockAverages(ours, 3, Channel), BlockAverages(reference, 3, Channel));
      EXPECT_LE(mean, c.blockTolerance);
      break;
    }
    case Compare::GreyBlocks: {
      const double mean = MeanAbsoluteDifference(BlockAverages(ours, 1, Grey), BlockAverages(reference, 1, Grey));
      EXPECT_LE(mean, c.blockTolerance);
      break;
    }
    case Compare::Shape: {
      const double r = Correlation(BlockAverages(ours, 1, Grey), BlockAverages(reference, 1, Grey));
      EXPECT_GE(r, c.leastCorrelation);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Good, BmpSuitePixels, ::testing::ValuesIn(kSuite), [](const auto& info) {
  std::string name = info.param.file;
  for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace
}  // namespace pictavo::pictures::testing
