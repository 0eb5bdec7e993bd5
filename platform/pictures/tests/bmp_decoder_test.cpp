// Our BMP decoder against small bitmaps built byte by byte: every header
// version, bit count and compression gives the same six pixels, and what
// the header claims beyond the data is refused.
#include <functional>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {
namespace {

// The picture every case encodes: 3 x 2, top row first.
const std::vector<QRgb> kPixels = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                   qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 0)};
// Three pixels make rows of 9, 6 or 3 bytes at 24, 16 and 8 bits, so those cases also exercise the
// padding to four bytes.
constexpr int kWidth = 3, kHeight = 2;

// The defaults describe an uncompressed 24-bit bitmap stored bottom row first, so a case names
// only what differs. Either row or rleBits must be set, since BuildBmp calls row when rleBits is
// empty.
struct BmpLayout {
  uint32_t headerSize = 40;
  int bitCount = 24;
  uint32_t compression = 0;
  bool topDown = false;
  std::vector<uint32_t> masks;       // written after a 40-byte header, or inside a longer one
  std::vector<QRgb> palette;
  // Encodes one row (pixel indices 0..5 into kPixels) into bytes.
  std::function<QByteArray(const int* indices)> row;
  QByteArray rleBits;                // replaces the rows when set
};

// Lays out the file header, DIB header, masks, palette and pixels in that order. The DIB is built
// first because the file header needs its length. Offsets into dib are 14 less than those in the
// finished file.
QByteArray BuildBmp(const BmpLayout& s) {
  QByteArray dib(qsizetype(s.headerSize), '\0');
  const bool core = s.headerSize == 12;
  Put32(dib, 0, s.headerSize);
  // The 12-byte header has 16-bit sides and no fields for compression, masks or a colour count.
  if (core) {
    Put16(dib, 4, kWidth);
    Put16(dib, 6, kHeight);
    Put16(dib, 8, 1);
    Put16(dib, 10, uint32_t(s.bitCount));
  } else {
    Put32(dib, 4, kWidth);
    // A negative height marks rows stored top first: -2 is written as FFFFFFFE.
    Put32(dib, 8, uint32_t(s.topDown ? -kHeight : kHeight));
    Put16(dib, 12, 1);
    Put16(dib, 14, uint32_t(s.bitCount));
    Put32(dib, 16, s.compression);
    Put32(dib, 32, uint32_t(s.palette.size()));
    // Longer headers have room for the masks at offset 40; after a 40-byte header they follow as
    // extra bytes, appended just below.
    if (s.headerSize >= 52)
      for (size_t i = 0; i < s.masks.size(); ++i) Put32(dib, 40 + 4 * i, s.masks[i]);
  }
  if (s.headerSize == 40)
    for (uint32_t mask : s.masks) dib.append(QByteArray(4, '\0')), Put32(dib, size_t(dib.size() - 4), mask);
  // Entries are blue, green, red and a zero byte; the 12-byte header's palette leaves the zero
  // out.
  for (QRgb colour : s.palette) {
    dib.append(char(qBlue(colour)));
    dib.append(char(qGreen(colour)));
    dib.append(char(qRed(colour)));
    if (!core) dib.append('\0');
  }
  QByteArray bits = s.rleBits;
  if (bits.isEmpty()) {
    const int indices[2][3] = {{0, 1, 2}, {3, 4, 5}};
    for (int r = 0; r < kHeight; ++r) {
      // Bottom-up files start with the last row: r = 0 takes indices 3, 4, 5. The loop below pads
      // each row to a multiple of four, so 9 bytes become 12.
      QByteArray row = s.row(indices[s.topDown ? r : kHeight - 1 - r]);
      while (row.size() % 4) row.append('\0');
      bits.append(row);
    }
  }
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, uint32_t(14 + dib.size() + bits.size()));
  // Where the pixels start: 14 + 40 = 54 for the default layout.
  Put32(file, 10, uint32_t(14 + dib.size()));
  return file + dib + bits;
}

// The leftmost pixel takes the highest bits. At 4 bits, indices 3, 4, 5 give 34 50 and a zero
// byte, which counts as padding.
QByteArray Indexed(const int* indices, int bits) {
  QByteArray row(3, '\0');
  for (int x = 0; x < kWidth; ++x) {
    const int perByte = 8 / bits;
    row[x / perByte] = char(uint8_t(row[x / perByte]) | (indices[x] << (8 - bits * (x % perByte + 1))));
  }
  return row;
}

// Writes the packed value lowest byte first, so 0xRRGGBB comes out as B, G, R.
QByteArray Packed(const int* indices, int bytes, const std::function<uint32_t(QRgb)>& pack) {
  QByteArray row;
  for (int x = 0; x < kWidth; ++x) {
    const uint32_t v = pack(kPixels[indices[x]]);
    for (int b = 0; b < bytes; ++b) row.append(char(v >> (8 * b)));
  }
  return row;
}

// Keeps the top bits of each channel: yellow as 5-6-5 is FFE0. The channels in kPixels are all 0
// or 255, so they stay all zeros or all ones at fewer bits and can be compared exactly after
// decoding.
uint32_t Pack(QRgb c, int rBits, int gBits, int bBits, int shiftR, int shiftG, int shiftB) {
  return (uint32_t(qRed(c) >> (8 - rBits)) << shiftR) | (uint32_t(qGreen(c) >> (8 - gBits)) << shiftG) |
         (uint32_t(qBlue(c) >> (8 - bBits)) << shiftB);
}

struct BmpCase {
  const char* name;
  BmpLayout layout;
};

std::vector<BmpCase> Cases() {
  const std::vector<QRgb> palette(kPixels.begin(), kPixels.end());
  auto bgr = [](QRgb c) { return uint32_t(c & 0xffffff); };
  std::vector<BmpCase> cases;
  cases.push_back({"rgb24", {.row = [&](const int* i) { return Packed(i, 3, bgr); }}});
  cases.push_back({"rgb24_top_down", {.topDown = true, .row = [&](const int* i) { return Packed(i, 3, bgr); }}});
  // The fourth byte is zero in every pixel, yet the picture must come out opaque: it is not to be
  // read as alpha.
  cases.push_back({"rgb32_unused_byte_zero", {.bitCount = 32, .row = [&](const int* i) { return Packed(i, 4, bgr); }}});
  // Without masks, 16 bits mean 5-5-5 with red at bit 10.
  cases.push_back({"rgb16_555", {.bitCount = 16, .row = [](const int* i) {
                     return Packed(i, 2, [](QRgb c) { return Pack(c, 5, 5, 5, 10, 5, 0); });
                   }}});
  cases.push_back({"rgb16_565_bitfields", {.bitCount = 16, .compression = 3, .masks = {0xf800, 0x07e0, 0x001f},
                                           .row = [](const int* i) {
                                             return Packed(i, 2, [](QRgb c) { return Pack(c, 5, 6, 5, 11, 5, 0); });
                                           }}});
  // Red is in the lowest byte here, the reverse of the usual order, so a decoder that ignores the
  // masks swaps red and blue. The alpha mask of zero means opaque.
  cases.push_back({"rgb32_bitfields_v4_xbgr", {.headerSize = 108, .bitCount = 32, .compression = 3,
                                               .masks = {0x000000ff, 0x0000ff00, 0x00ff0000, 0},
                                               .row = [](const int* i) {
                                                 return Packed(i, 4, [](QRgb c) { return Pack(c, 8, 8, 8, 0, 8, 16); });
                                               }}});
  cases.push_back({"pal8", {.bitCount = 8, .palette = palette, .row = [](const int* i) { return Indexed(i, 8); }}});
  cases.push_back({"pal8_v5", {.headerSize = 124, .bitCount = 8, .palette = palette,
                               .row = [](const int* i) { return Indexed(i, 8); }}});
  // The header gives no colour count; six entries of three bytes put the pixels at 14 + 12 + 18 =
  // 44.
  cases.push_back({"pal8_os2_core", {.headerSize = 12, .bitCount = 8, .palette = palette,
                                     .row = [](const int* i) { return Indexed(i, 8); }}});
  cases.push_back({"pal4", {.bitCount = 4, .palette = palette, .row = [](const int* i) { return Indexed(i, 4); }}});
  // 00 03 03 04 05 00 is three literal pixels and a byte to make the count even; 00 00 ends the
  // row. The top row is 01 00, 01 01, 01 02: three runs of one pixel.
  cases.push_back({"pal8_rle", {.bitCount = 8, .compression = 1, .palette = palette,
                                // bottom row: absolute run of 3; top row: run of 1, then a run of 2 using...
                                .rleBits = QByteArray::fromHex("0003030405000000010001010102000001")}});
  // 00 03 34 50 holds three literal pixels, two to a byte. In the top row, 02 01 alternates the
  // two halves of 01, giving pixels 0 and 1, and 01 20 gives pixel 2.
  cases.push_back({"pal4_rle", {.bitCount = 4, .compression = 2, .palette = palette,
                                .rleBits = QByteArray::fromHex("0003345000000201012000000001")}});
  return cases;
}

TEST(BmpDecoder, EveryEncodingGivesTheSamePixels) {
  for (const BmpCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Picture picture = LoadBytes(BuildBmp(c.layout));
    const QImage& image = ImageOf(picture);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // qRgb sets alpha to 255, so this comparison checks opacity too.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) EXPECT_EQ(image.pixel(x, y), kPixels[y * kWidth + x]) << x << "," << y;
  }
}

TEST(BmpDecoder, AlphaBitFieldKeepsTransparency) {
  BmpLayout layout{.headerSize = 108, .bitCount = 32, .compression = 3,
               .masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000},
               .row = [](const int* i) {
                 // Only the top row starts with index 0, so it gets alpha 80, which is 128, and
                 // the bottom row 255.
                 return Packed(i, 4, [&](QRgb c) { return (c & 0xffffff) | (i[0] == 0 ? 0x80000000u : 0xff000000u); });
               }};
  const Picture picture = LoadBytes(BuildBmp(layout));
  // Converted back from premultiplied. Only alpha is compared, as premultiplying can round the
  // colours.
  const QImage image = ImageOf(picture).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(ImageOf(picture).format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 128);
  EXPECT_EQ(qAlpha(image.pixel(0, 1)), 255);
}

// 00 02 00 01 moves 0 right and 1 up, 01 00 writes one pixel of colour 0, and 00 01 ends the
// bitmap. What was skipped must read as 0, transparent black.
TEST(BmpDecoder, RlePixelsTheStreamSkipsAreTransparentNotStale) {
  // Bottom row: a delta jumps to the top row; only its first pixel is written.
  BmpLayout layout{.bitCount = 8, .compression = 1, .palette = std::vector<QRgb>(kPixels.begin(), kPixels.end()),
               .rleBits = QByteArray::fromHex("000200010100") + QByteArray::fromHex("0001")};
  const Picture picture = LoadBytes(BuildBmp(layout));
  const QImage image = ImageOf(picture).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), kPixels[0]);
  for (const QPoint p : {QPoint(1, 0), QPoint(2, 0), QPoint(0, 1), QPoint(2, 1)}) EXPECT_EQ(image.pixel(p), 0u) << p.x();
}

TEST(BmpDecoder, HeadersThatPromiseMoreThanTheFileHoldsAreRefused) {
  const BmpLayout base{.row = [](const int* i) { return Packed(i, 3, [](QRgb c) { return uint32_t(c & 0xffffff); }); }};
  const QByteArray good = BuildBmp(base);
  struct Case { const char* name; std::function<void(QByteArray&)> damage; int error; };
  // Offsets count from the start of the file: 10 pixel offset, 14 header size, 18 width, 22
  // height, 28 bit count, 30 compression, 46 colour count. The last row ends in three padding
  // bytes, so chopping four takes one byte of a pixel.
  const std::vector<Case> cases = {
      {"last pixel short (padding may go)", [](QByteArray& b) { b.chop(4); }, 481},
      {"height 2^31-1", [](QByteArray& b) { Put32(b, 22, 0x7fffffff); }, 481},
      {"width 2^31-1", [](QByteArray& b) { Put32(b, 18, 0x7fffffff); }, 481},
      {"both sides 2^31-1", [](QByteArray& b) { Put32(b, 18, 0x7fffffff); Put32(b, 22, 0x7fffffff); }, 481},
      {"height -2^31", [](QByteArray& b) { Put32(b, 22, 0x80000000u); }, 481},
      {"width zero", [](QByteArray& b) { Put32(b, 18, 0); }, 481},
      {"pixel offset past the end", [](QByteArray& b) { Put32(b, 10, 0xfffffff0u); }, 481},
      {"pixel offset inside the file header", [](QByteArray& b) { Put32(b, 10, 4); }, 481},
      {"bit count 7", [](QByteArray& b) { Put16(b, 28, 7); }, 481},
      {"header size 41", [](QByteArray& b) { Put32(b, 14, 41); }, 481},
      {"JPEG compression", [](QByteArray& b) { Put32(b, 30, 4); }, 481},
      {"palette of 2^32-1 colours", [](QByteArray& b) { Put16(b, 28, 8); Put32(b, 46, 0xffffffffu); }, 481},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so one fault cannot hide another.
    QByteArray bytes = good;
    c.damage(bytes);
    EXPECT_EQ(LoadError(bytes), c.error) << c.name;
  }
}

TEST(BmpDecoder, RleClaimingAHugePictureIsRefusedBeforeAllocating) {
  BmpLayout layout{.bitCount = 8, .compression = 1, .palette = {qRgb(1, 2, 3)}, .rleBits = QByteArray::fromHex("0001")};
  QByteArray bytes = BuildBmp(layout);
  // 60000 x 60000 is 3.6 billion pixels, 14.4 GB at four bytes each, claimed by a stream of two
  // bytes. The sides are patched in afterwards because BuildBmp writes a fixed size.
  Put32(bytes, 18, 60000);
  Put32(bytes, 22, 60000);
  EXPECT_EQ(LoadError(bytes), 481);
}

// Unlike the delta case above, where 00 01 ends the bitmap early and the rest stays transparent,
// the data here simply runs out with the top row unwritten.
TEST(BmpDecoder, RleThatStopsBeforeItsLastRowIsRefused) {
  // One row of three pixels, then nothing: no end-of-line, no end-of-bitmap.
  BmpLayout layout{.bitCount = 8, .compression = 1, .palette = {qRgb(1, 2, 3)}, .rleBits = QByteArray::fromHex("0300")};
  EXPECT_EQ(LoadError(BuildBmp(layout)), 481);
}

}  // namespace
}  // namespace pictavo::pictures::testing
