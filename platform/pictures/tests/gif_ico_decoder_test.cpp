// GIF and icon decoding on files built byte by byte: LZW corner cases,
// interlaced row order, frames placed and clipped on the screen, and which
// icon entry is shown.
#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

const QRgb kColours[8] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
                          qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)};

// Codes of `width` bits, packed least significant bit first, in sub-blocks.
QByteArray LzwBlocks(const std::vector<int>& codes, int width) {
  QByteArray data;
  uint32_t buffer = 0;
  int bits = 0;
  for (int code : codes) {
    buffer |= uint32_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      data.append(char(buffer & 0xff));
      buffer >>= 8;
      bits -= 8;
    }
  }
  if (bits) data.append(char(buffer & 0xff));
  QByteArray blocks;
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray part = data.mid(at, 255);
    blocks.append(char(part.size())).append(part);
  }
  return blocks + QByteArray(1, '\0');
}

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparentIndex = -1;
  std::vector<int> codes;  // LZW codes for minimum code size 3 (clear 8, end 9), 4 bits each
};

QByteArray Gif(int screenWidth, int screenHeight, const Frame& frame) {
  QByteArray out("GIF89a");
  out.append(QByteArray(7, '\0'));
  Put16(out, 6, uint32_t(screenWidth));
  Put16(out, 8, uint32_t(screenHeight));
  out[10] = char(0xF2);  // global table of 8 colours
  for (QRgb c : kColours) out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
  if (frame.transparentIndex >= 0)
    out.append(QByteArray::fromHex("21f904010000")).append(char(frame.transparentIndex)).append('\0');
  QByteArray descriptor(10, '\0');
  descriptor[0] = char(0x2C);
  Put16(descriptor, 1, uint32_t(frame.left));
  Put16(descriptor, 3, uint32_t(frame.top));
  Put16(descriptor, 5, uint32_t(frame.width));
  Put16(descriptor, 7, uint32_t(frame.height));
  descriptor[9] = char(frame.interlaced ? 0x40 : 0);
  out.append(descriptor).append(char(3)).append(LzwBlocks(frame.codes, 4)).append(char(0x3B));
  return out;
}

// Literal codes, each followed by a clear so the width stays at 4 bits.
std::vector<int> Literals(const std::vector<int>& indices) {
  std::vector<int> codes{8};
  for (int i : indices) codes.insert(codes.end(), {i, 8});
  codes.push_back(9);
  return codes;
}

QRgb Pixel(const Picture& picture, int x, int y) {
  return ImageOf(picture).convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

TEST(GifDecoder, CodeForTheStringBeingDefinedRepeatsItsFirstPixel) {
  // clear, 1, then code 10 before it exists: "1 1"; then 10 again: "1 1".
  const Picture picture = LoadBytes(Gif(5, 1, Frame{.width = 5, .height = 1, .codes = {8, 1, 10, 10, 9}}));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(picture, x, 0), kColours[1]) << x;
}

TEST(GifDecoder, InterlacedRowsComeInFourPasses) {
  const std::vector<int> stored = {0, 4, 2, 6, 1, 3, 5, 7};  // row y has colour y
  const Picture picture = LoadBytes(Gif(1, 8, Frame{.width = 1, .height = 8, .interlaced = true, .codes = Literals(stored)}));
  for (int y = 0; y < 8; ++y) EXPECT_EQ(Pixel(picture, 0, y), kColours[y]) << y;
}

TEST(GifDecoder, FrameIsPlacedAndClippedOnTheScreenWithItsTransparency) {
  const Picture picture = LoadBytes(
      Gif(4, 4, Frame{.left = 2, .top = 2, .width = 3, .height = 3, .transparentIndex = 0,
                      .codes = Literals({0, 1, 2, 3, 4, 5, 6, 7, 1})}));
  EXPECT_EQ(ImageOf(picture).size(), QSize(4, 4));
  EXPECT_EQ(ImageOf(picture).format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(Pixel(picture, 2, 2)), 0);  // index 0 is transparent
  EXPECT_EQ(Pixel(picture, 3, 2), kColours[1]);
  EXPECT_EQ(Pixel(picture, 2, 3), kColours[3]);
  EXPECT_EQ(qAlpha(Pixel(picture, 0, 0)), 0);  // outside the frame
}

TEST(GifDecoder, BrokenStreamsAreRefused) {
  struct Case { const char* name; Frame frame; };
  const std::vector<Case> cases = {
      {"a code beyond the table", Frame{.width = 2, .height = 1, .codes = {8, 1, 12, 9}}},
      {"a string code first", Frame{.width = 2, .height = 1, .codes = {8, 10, 9}}},
      {"fewer pixels than the frame", Frame{.width = 4, .height = 4, .codes = Literals({1, 2, 3})}},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(Gif(4, 4, c.frame)), 481) << c.name;
}

// An icon whose entries are 32-bit DIBs of one colour each, so the pixels
// tell which entry was chosen.
QByteArray Icon(const std::vector<std::pair<int, int>>& sizesAndDepths) {
  QByteArray directory(6, '\0');
  Put16(directory, 2, 1);
  Put16(directory, 4, uint32_t(sizesAndDepths.size()));
  QByteArray bodies;
  const qsizetype bodyStart = 6 + 16 * qsizetype(sizesAndDepths.size());
  for (size_t i = 0; i < sizesAndDepths.size(); ++i) {
    const auto [size, depth] = sizesAndDepths[i];
    QByteArray dib(40, '\0');
    Put32(dib, 0, 40);
    Put32(dib, 4, uint32_t(size));
    Put32(dib, 8, uint32_t(size * 2));
    Put16(dib, 12, 1);
    Put16(dib, 14, 32);
    for (int p = 0; p < size * size; ++p) {
      dib.append(QByteArray(4, '\0'));
      Put32(dib, size_t(dib.size() - 4), kColours[i] | 0xff000000u);
    }
    dib.append(QByteArray(((size + 31) / 32) * 4 * size, '\0'));
    QByteArray entry(16, '\0');
    entry[0] = char(size & 0xff);
    entry[1] = char(size & 0xff);
    Put16(entry, 4, 1);
    Put16(entry, 6, uint32_t(depth));
    Put32(entry, 8, uint32_t(dib.size()));
    Put32(entry, 12, uint32_t(bodyStart + bodies.size()));
    directory.append(entry);
    bodies.append(dib);
  }
  return directory + bodies;
}

TEST(IcoDecoder, ShowsThe32PixelEntryElseTheClosestThenTheDeepest) {
  struct Case { std::vector<std::pair<int, int>> entries; int chosen; };
  const std::vector<Case> cases = {
      {{{16, 32}, {32, 32}, {48, 32}}, 1},
      {{{16, 32}, {48, 32}, {64, 32}}, 0},   // 16 and 48 are as close: the first
      {{{48, 8}, {16, 32}}, 1},              // as close again: the deeper one
      {{{64, 32}, {24, 32}}, 1},
      {{{128, 32}}, 0},
  };
  for (const Case& c : cases) {
    const Picture picture = LoadBytes(Icon(c.entries));
    EXPECT_EQ(picture.Type(), PictureType::Icon);
    EXPECT_EQ(picture.WidthPixels(), c.entries[size_t(c.chosen)].first);
    EXPECT_EQ(Pixel(picture, 0, 0), kColours[c.chosen]);
  }
}

TEST(IcoDecoder, AndMaskMakesPixelsTransparent) {
  QByteArray icon = Icon({{8, 24}});
  // Make it a 24-bit entry with one masked pixel: rebuild the colour bits.
  QByteArray dib(40, '\0');
  Put32(dib, 0, 40);
  Put32(dib, 4, 8);
  Put32(dib, 8, 16);
  Put16(dib, 12, 1);
  Put16(dib, 14, 24);
  dib.append(QByteArray(8 * 3 * 8, char(0x80)));
  QByteArray mask(4 * 8, '\0');
  mask[4 * 7] = char(0x80);  // bottom-up: the last mask row is the top row
  dib.append(mask);
  icon = icon.left(22) + dib;
  Put32(icon, 6 + 8, uint32_t(dib.size()));
  const Picture picture = LoadBytes(icon);
  EXPECT_EQ(qAlpha(Pixel(picture, 0, 0)), 0);
  EXPECT_EQ(Pixel(picture, 1, 0), qRgb(0x80, 0x80, 0x80));
}

}  // namespace
}  // namespace pictavo::pictures::testing
