// The metafile player: metafiles built record by record, checked by the
// pixels they paint on a 100 x 50 picture (100 x 50 units at 96 per inch).
#include <chrono>
#include <functional>

#include "allocation_meter.h"
#include "picture_test_support.h"
#include "platform/pictures/wmf_fonts.h"
#include "platform/pictures/wmf_player.h"
#include "platform/pictures/wmf_text.h"
#include "platform/pictures/wmf_work.h"

namespace pictavo::pictures::testing {
namespace {

enum : uint16_t {
  kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSetViewportExt = 0x020E, kSetMapMode = 0x0103,
  kSetPolyFillMode = 0x0106, kSaveDc = 0x001E, kRestoreDc = 0x0127, kCreatePen = 0x02FA,
  kCreateBrush = 0x02FC, kCreateFont = 0x02FB, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
  kRectangle = 0x041B, kEllipse = 0x0418, kPolygon = 0x0324, kPolyPolygon = 0x0538, kPie = 0x081A,
  kIntersectClip = 0x0416, kExcludeClip = 0x0415, kExtTextOut = 0x0A32, kStretchDib = 0x0F43,
  kEscape = 0x0626, kSetBkMode = 0x0102, kSetTextColor = 0x0209, kSetBkColor = 0x0201,
};

// Builds a metafile in memory. Each call appends one record and returns the builder, so calls
// chain, and Bare() or Placeable() then wraps the records in headers without changing them.
// Numbers given to Add() follow the file's order, which often puts y before x.
class Wmf {
 public:
  // Each number becomes one 16-bit word, low byte first. Negative values keep their two's
  // complement bits, so -1 is written as ff ff.
  Wmf& Add(uint16_t function, std::vector<int> words) {
    QByteArray payload;
    for (int w : words) payload.append(char(w & 0xff)).append(char((w >> 8) & 0xff));
    return AddBytes(function, payload);
  }
  Wmf& AddBytes(uint16_t function, QByteArray payload) {
    // Record sizes are counted in 16-bit words, so an odd payload gets a zero byte to fill its
    // last word.
    if (payload.size() % 2) payload.append('\0');
    QByteArray record(6, '\0');
    // The size counts the record's own three header words too: a rectangle with four parameters is
    // 3 + 4 = 7 words long.
    Put32(record, 0, uint32_t(3 + payload.size() / 2));
    Put16(record, 4, function);
    records_ += record + payload;
    return *this;
  }
  // Common set-ups: a null pen, and a solid brush of `colour` selected.
  Wmf& NoPen() { return Add(kCreatePen, {5, 0, 0, 0, 0}).Add(kSelectObject, {Slot()}); }
  // The colour is stored as red, green, blue and a zero byte, spread over two words. kGreen (0,
  // 128, 0) gives the words 0x8000 and 0.
  Wmf& Brush(QRgb colour) {
    return Add(kCreateBrush, {0, int(qRed(colour) | (qGreen(colour) << 8)), int(qBlue(colour)), 0})
        .Add(kSelectObject, {Slot()});
  }
  Wmf& Rect(int left, int top, int right, int bottom) { return Add(kRectangle, {bottom, right, top, left}); }

  // Puts the 22-byte placeable header before the bare metafile. Left and top stay zero, so `right`
  // and `bottom` are also the picture's width and height in units of 1/inch.
  QByteArray Placeable(int right = 100, int bottom = 50, int inch = 96) const {
    QByteArray head(22, '\0');
    Put32(head, 0, 0x9AC6CDD7u);
    Put16(head, 10, uint32_t(right));
    Put16(head, 12, uint32_t(bottom));
    Put16(head, 14, uint32_t(inch));
    uint16_t checksum = 0;
    // The checksum is the exclusive or of the ten words before it, so it must be computed after
    // the bounds and the inch are filled in.
    for (int i = 0; i < 10; ++i) checksum ^= uint16_t(uint8_t(head[2 * i]) | (uint8_t(head[2 * i + 1]) << 8));
    Put16(head, 20, checksum);
    return head + Bare();
  }
  // The standard 18-byte header (nine words), the records, and the three-word end record whose
  // function is zero. The total size is in words too, hence 9 + records / 2 + 3.
  QByteArray Bare() const {
    QByteArray header(18, '\0');
    Put16(header, 0, 1);
    Put16(header, 2, 9);
    Put16(header, 4, 0x0300);
    Put32(header, 6, uint32_t(9 + records_.size() / 2 + 3));
    Put16(header, 10, 16);
    return header + records_ + QByteArray::fromHex("030000000000");
  }

 private:
  // The slot the object just created took: tests here create objects only
  // in increasing order unless they delete some, and say so themselves.
  int Slot() { return created_++; }
  QByteArray records_;
  // Counts created objects and never goes down. A test that deletes an object must pass slot
  // numbers itself, because the player reuses the freed slot.
  int created_ = 0;
};

const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kGreen = qRgb(0, 128, 0);
constexpr QRgb kClear = 0;  // untouched: transparent

// Converting first gives plain, unpremultiplied colour whichever format the player chose, so
// opaque and transparent pictures compare alike.
QRgb PixelAt(const QImage& image, int x, int y) {
  return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// Smooth scaling may shift a colour by a step or two.
::testing::AssertionResult Near(QRgb actual, QRgb expected) {
  // The channel that differs most decides. Alpha counts as well, so untouched transparent black
  // does not pass for painted black.
  const int d = std::max({std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                          std::abs(qBlue(actual) - qBlue(expected)), std::abs(qAlpha(actual) - qAlpha(expected))});
  if (d <= 8) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
}

// A 24-bit DIB of `width` x `height` pixels, bottom row first, rows padded
// to four bytes; `pixel(x, y)` gives the colour, y counted from the top.
QByteArray Dib(int width, int height, const std::function<QRgb(int, int)>& pixel) {
  QByteArray dib(40, '\0');
  Put32(dib, 0, 40);
  Put32(dib, 4, uint32_t(width));
  Put32(dib, 8, uint32_t(height));
  Put16(dib, 12, 1);
  Put16(dib, 14, 24);
  for (int y = height - 1; y >= 0; --y) {
    QByteArray row;
    for (int x = 0; x < width; ++x) {
      const QRgb c = pixel(x, y);
      row.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    }
    dib += row + QByteArray(-row.size() & 3, '\0');
  }
  return dib;
}

// StretchDIBits of the whole `dib` onto the picture from x = `left`, `width`
// wide (negative: mirrored), over its whole height.
QByteArray StretchedOverThePicture(const QByteArray& dib, int sourceWidth, int sourceHeight, int left, int width) {
  QByteArray params(22, '\0');
  Put32(params, 0, 0x00CC0020);
  Put16(params, 6, uint32_t(sourceHeight));
  Put16(params, 8, uint32_t(sourceWidth));
  Put16(params, 14, 50);  // destination height
  Put16(params, 16, uint32_t(width));
  Put16(params, 20, uint32_t(left));
  return Wmf().AddBytes(kStretchDib, params + dib).Placeable();
}

// Top row: red, blue; bottom row: blue, green.
QRgb TwoByTwo(int x, int y) {
  static const QRgb kPixels[2][2] = {{qRgb(255, 0, 0), qRgb(0, 0, 255)}, {qRgb(0, 0, 255), qRgb(0, 128, 0)}};
  return kPixels[y][x];
}

// `build` is a function so that a case's metafile is made while the case runs, under its trace.
// `expected` pairs a pixel position with the colour it must have.
struct PlayCase {
  const char* name;
  std::function<QByteArray()> build;
  std::vector<std::pair<QPoint, QRgb>> expected;
};

std::vector<PlayCase> PlayCases() {
  return {
      {"solid rectangle",
       [] { return Wmf().NoPen().Brush(kRed).Rect(10, 10, 40, 40).Placeable(); },
       {{{20, 20}, kRed}, {{60, 20}, kClear}}},
      {"window extent maps onto the whole picture",
       [] {
         return Wmf().Add(kSetWindowOrg, {0, 0}).Add(kSetWindowExt, {100, 200}).NoPen().Brush(kBlue)
             .Rect(100, 50, 200, 100).Placeable();
       },
       {{{75, 37}, kBlue}, {{25, 12}, kClear}}},
      {"viewport extent scales the window",
       [] {
         return Wmf().Add(kSetMapMode, {8}).Add(kSetWindowExt, {50, 100}).Add(kSetViewportExt, {25, 50}).NoPen()
             .Brush(kBlue).Rect(0, 0, 100, 50).Placeable();
       },
       {{{25, 12}, kBlue}, {{75, 37}, kClear}}},
      {"alternate fill leaves a pentagram's centre empty",
       [] {
         return Wmf().NoPen().Brush(kRed).Add(kSetPolyFillMode, {1})
             .Add(kPolygon, {5, 50, 2, 79, 48, 2, 19, 98, 19, 21, 48}).Placeable();
       },
       {{{50, 28}, kClear}, {{50, 8}, kRed}}},
      {"winding fill fills it",
       [] {
         return Wmf().NoPen().Brush(kRed).Add(kSetPolyFillMode, {2})
             .Add(kPolygon, {5, 50, 2, 79, 48, 2, 19, 98, 19, 21, 48}).Placeable();
       },
       {{{50, 28}, kRed}}},
      {"poly-polygon with a hole",
       [] {
         return Wmf().NoPen().Brush(kGreen)
             .Add(kPolyPolygon, {2, 4, 4, 0, 0, 100, 0, 100, 50, 0, 50, 30, 10, 70, 10, 70, 40, 30, 40}).Placeable();
       },
       {{{10, 25}, kGreen}, {{50, 25}, kClear}}},
      {"ellipse",
       [] { return Wmf().NoPen().Brush(kBlue).Add(kEllipse, {50, 100, 0, 0}).Placeable(); },
       {{{50, 25}, kBlue}, {{2, 2}, kClear}}},
      {"pie from 3 o'clock to 12 o'clock is the upper right quarter",
       [] { return Wmf().NoPen().Brush(kRed).Add(kPie, {0, 50, 25, 100, 50, 100, 0, 0}).Placeable(); },
       {{{70, 15}, kRed}, {{30, 15}, kClear}, {{70, 35}, kClear}}},
      {"restore brings back the saved brush",
       [] {
         return Wmf().NoPen().Brush(kRed).Add(kSaveDc, {}).Brush(kBlue).Add(kRestoreDc, {-1})
             .Rect(0, 0, 100, 50).Placeable();
       },
       {{{50, 25}, kRed}}},
      {"a deleted slot is reused by the next object",
       [] {
         Wmf wmf;
         wmf.NoPen();  // slot 0
         wmf.Brush(kRed);  // slot 1
         wmf.Add(kDeleteObject, {1});
         wmf.Add(kCreateBrush, {0, 0, 255, 0});  // blue, takes slot 1 again
         wmf.Add(kSelectObject, {1});
         return wmf.Rect(0, 0, 100, 50).Placeable();
       },
       {{{50, 25}, kBlue}}},
      {"intersected clip rectangle",
       [] { return Wmf().NoPen().Brush(kRed).Add(kIntersectClip, {50, 50, 0, 0}).Rect(0, 0, 100, 50).Placeable(); },
       {{{25, 25}, kRed}, {{75, 25}, kClear}}},
      {"excluded clip rectangle",
       [] { return Wmf().NoPen().Brush(kRed).Add(kExcludeClip, {50, 50, 0, 0}).Rect(0, 0, 100, 50).Placeable(); },
       {{{25, 25}, kClear}, {{75, 25}, kRed}}},
      {"unknown records and escapes are skipped",
       [] {
         return Wmf().NoPen().Add(0x0999, {1, 2, 3}).AddBytes(kEscape, QByteArray::fromHex("0f00200000000000") + " EMF")
             .Brush(kRed).Rect(0, 0, 100, 50).Placeable();
       },
       {{{50, 25}, kRed}}},
      {"a 2 x 2 bitmap stretched over the picture, bottom row first",
       [] { return StretchedOverThePicture(Dib(2, 2, TwoByTwo), 2, 2, 0, 100); },
       {{{25, 12}, kRed}, {{75, 12}, kBlue}, {{25, 37}, kBlue}, {{75, 37}, kGreen}}},
      {"a negative width mirrors it",
       [] { return StretchedOverThePicture(Dib(2, 2, TwoByTwo), 2, 2, 100, -100); },
       {{{25, 12}, kBlue}, {{75, 12}, kRed}, {{25, 37}, kGreen}, {{75, 37}, kBlue}}},
  };
}

TEST(MetafilePlayer, RecordsPaintWhatTheyDescribe) {
  for (const PlayCase& c : PlayCases()) {
    SCOPED_TRACE(c.name);
    const Picture picture = LoadBytes(c.build());
    ASSERT_EQ(picture.Type(), PictureType::Metafile);
    const QImage& image = ImageOf(picture);
    // 100 units at 96 per inch are 1500 twips, which is 100 pixels at 15 twips each. The pixel
    // positions in the cases rely on this one-to-one scale.
    ASSERT_EQ(image.size(), QSize(100, 50));
    for (const auto& [point, colour] : c.expected)
      EXPECT_TRUE(Near(PixelAt(image, point.x(), point.y()), colour)) << point.x() << "," << point.y();
  }
}

// Fixed fields take 18 bytes and the face name 32. The name is left empty, so the choice of font
// is up to Qt. A negative height is the character height without leading.
QByteArray FontRecord(int height, int charset) {
  QByteArray font(18 + 32, '\0');
  Put16(font, 0, uint32_t(height));
  Put16(font, 8, 400);
  font[13] = char(charset);
  return font;
}

// Pixels with more than half their alpha: the ink text leaves.
int InkedPixels(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128;
  return inked;
}

// The clip rectangle, when there is one, sits between the four fixed words and the string;
// `options` must announce it or its bytes would be read as text. The font is the only object,
// hence slot 0. The transparent background matters, because an opaque one would count as ink.
QByteArray JapaneseText(uint16_t options, QByteArray clipRect) {
  const QByteArray sjis = QByteArray::fromHex("93fa967b8cea");  // 日本語
  QByteArray text(8, '\0');
  Put16(text, 0, 10);  // y
  Put16(text, 2, 5);   // x
  Put16(text, 4, uint32_t(sjis.size()));
  Put16(text, 6, options);
  return Wmf().AddBytes(kCreateFont, FontRecord(-30, 128)).Add(kSelectObject, {0}).Add(kSetBkMode, {1})
      .Add(kSetTextColor, {0, 0}).AddBytes(kExtTextOut, text + clipRect + sjis).Placeable();
}

TEST(MetafilePlayer, JapaneseTextInShiftJisIsDrawnAndClipped) {
  const Picture drawn = LoadBytes(JapaneseText(0, {}));
  EXPECT_GT(InkedPixels(ImageOf(drawn)), 100) << "three 30-pixel characters leave ink";
  // The text starts at (5, 10), outside the clip rectangle from (0, 0) to (1, 1), so practically
  // nothing may be left of it.
  const Picture clipped = LoadBytes(JapaneseText(4, QByteArray::fromHex("0000000001000100")));  // ETO_CLIPPED to 1 x 1
  EXPECT_LT(InkedPixels(ImageOf(clipped)), 3);
}

TEST(MetafileText, CharacterSetsDecodeTheirBytes) {
  MetafileTextDecoder decoder;
  struct Case { int charset; QByteArray bytes; QString text; };
  // Charset 128 is Shift-JIS, 134 is GB2312 and 0 is Windows-1252. The last case uses bytes 80 and
  // 9f, which are printable there but control characters in Latin-1.
  const std::vector<Case> cases = {
      {128, QByteArray::fromHex("93fa967b8cea8365834c8358836741"), QString::fromUtf8("日本語テキストA")},
      {128, QByteArray::fromHex("b1"), QString::fromUtf8("ｱ")},  // half-width katakana is one byte
      {134, QByteArray::fromHex("d6d0cec4"), QString::fromUtf8("中文")},
      {0, QByteArray::fromHex("e9809f"), QString::fromUtf8("é€Ÿ")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decoder.DecodeAll(c.charset, reinterpret_cast<const uint8_t*>(c.bytes.constData()), size_t(c.bytes.size())),
              c.text)
        << c.charset;
  }
  // One piece per character, each with the bytes it came from.
  const QByteArray mixed = QByteArray::fromHex("41" "93fa" "42");
  const auto pieces = decoder.Decode(128, reinterpret_cast<const uint8_t*>(mixed.constData()), size_t(mixed.size()));
  ASSERT_EQ(pieces.size(), 3u);
  // The two-byte character starts at byte 1, after the one-byte "A". The player needs these
  // positions to add up the advances stored per byte.
  EXPECT_EQ(pieces[1].firstByte, 1u);
  EXPECT_EQ(pieces[1].byteCount, 2u);
}

TEST(MetafileSize, WithoutPlaceableHeaderTheWindowExtentIsInTwips) {
  // The extent's words are y then x, so this window is 1500 wide and 600 high. At 1440 units per
  // inch a unit is a twip, and 15 twips make a pixel: 100 x 40.
  const Picture picture = LoadBytes(Wmf().Add(kSetWindowOrg, {0, 0}).Add(kSetWindowExt, {600, 1500}).Bare());
  EXPECT_FLOAT_EQ(picture.WidthTwips(), 1500);
  EXPECT_FLOAT_EQ(picture.HeightTwips(), 600);
  EXPECT_EQ(picture.WidthPixels(), 100);
  EXPECT_EQ(picture.HeightPixels(), 40);
}

TEST(MetafileSize, PlaceableBoundsAtTheirUnitsPerInch) {
  const Picture picture = LoadBytes(Wmf().Placeable(2540, 1270, 2540));  // 1 x 0.5 inch
  EXPECT_FLOAT_EQ(picture.WidthTwips(), 1440);
  EXPECT_FLOAT_EQ(picture.HeightTwips(), 720);
}

TEST(MetafileSize, MetafilesWithoutAUsableSizeAreRefused) {
  struct Case { const char* name; QByteArray bytes; };
  // The cases fail at different points of reading the headers: no extent found, an inch of zero,
  // left equal to right, and a file that ends where the standard header should begin.
  const std::vector<Case> cases = {
      {"no placeable header, no window extent", Wmf().Rect(0, 0, 10, 10).Bare()},
      {"zero units per inch", Wmf().Placeable(100, 50, 0)},
      {"empty bounds", Wmf().Placeable(0, 50)},
      {"placeable header only", Wmf().Placeable().left(22)},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.bytes), 481) << c.name;
}

TEST(MetafilePlayer, AMetafileThatPaintsTooMuchIsCutShort) {
  // 200 fills of the whole 4096 x 4096 raster, then a blue one that a
  // real picture's worth of painting would have reached long before.
  Wmf wmf;
  wmf.NoPen().Brush(kRed);
  for (int i = 0; i < 200; ++i) wmf.Rect(0, 0, 100, 100);
  wmf.Brush(kBlue).Rect(0, 0, 100, 100);
  // At one unit per inch the picture is 144000 twips a side, or 9600 pixels, which the player
  // shrinks to its limit of 4096.
  const Picture picture = LoadBytes(wmf.Placeable(100, 100, 1));
  ASSERT_EQ(ImageOf(picture).width(), 4096);
  EXPECT_TRUE(Near(PixelAt(ImageOf(picture), 2000, 2000), kRed));
}

TEST(MetafilePlayer, RecordSizesArePinnedToTheRealLength) {
  QByteArray wmf = Wmf().NoPen().Brush(kRed).Rect(0, 0, 50, 50).Rect(50, 0, 100, 50).Placeable();
  // The last rectangle claims a size far past the end: it and what follows are dropped.
  const qsizetype last = wmf.size() - 6 - 14;
  // The record is seven words, 14 bytes, and the end record after it takes 6. Overwriting its size
  // must not harm the first rectangle, which has been played by then.
  Put32(wmf, size_t(last), 0x7fffffff);
  const Picture picture = LoadBytes(wmf);
  EXPECT_EQ(PixelAt(ImageOf(picture), 25, 25), kRed);
  EXPECT_EQ(PixelAt(ImageOf(picture), 75, 25), kClear);
}

// A bitmap drawn mirrored is turned in place: the decode's memory is
// counted, a copy beside it would not be. The 8 MB bitmap's pixels are
// mapped, not on the heap the meter sees; a copy of them would be, as the
// 6 MB of the file's bytes the picture keeps are.
TEST(MetafilePlayer, AMirroredBitmapIsNotCopied) {
  const QByteArray wmf = StretchedOverThePicture(Dib(2000, 1000, [](int x, int) { return x < 1000 ? kRed : kBlue; }),
                                                 2000, 1000, 100, -100);
  ResetAllocationPeak();
  const Picture picture = LoadBytes(wmf);
  EXPECT_LT(AllocationPeakSinceReset(), size_t(wmf.size()) + (size_t(1) << 20))
      << "the file's bytes, kept to save it, and no copy of the bitmap";
  EXPECT_TRUE(Near(PixelAt(ImageOf(picture), 25, 25), kBlue));
  EXPECT_TRUE(Near(PixelAt(ImageOf(picture), 75, 25), kRed));
}

QByteArray OpaqueText() {
  const QByteArray underscores("__");
  QByteArray text(8, '\0');
  Put16(text, 0, 10);  // y
  Put16(text, 2, 5);   // x
  Put16(text, 4, uint32_t(underscores.size()));
  return Wmf().AddBytes(kCreateFont, FontRecord(-30, 0)).Add(kSelectObject, {0}).Add(kSetBkMode, {2})
      .Add(kSetBkColor, {0, 255}).AddBytes(kExtTextOut, text + underscores).Placeable();
}

// The background of opaque text is painted over the text's cell, and its
// work is counted; once the playback's time is up nothing more is drawn
// and the picture keeps its size.
TEST(MetafilePlayer, OpaqueTextBackgroundIsPaintedUntilTheTimeIsUp) {
  const QByteArray wmf = OpaqueText();
  const Bytes bytes{reinterpret_cast<const uint8_t*>(wmf.constData()), size_t(wmf.size())};
  const struct { std::chrono::nanoseconds timeLimit; QRgb cellTop; } cases[] = {
      {WorkAccount::kTimeLimit, kBlue},
      {std::chrono::nanoseconds(0), kClear},
  };
  for (const auto& c : cases) {
    DecodeContext context;
    const RenderedMetafile rendered = RenderMetafile(bytes, 15.0, context, c.timeLimit);
    ASSERT_EQ(rendered.image.size(), QSize(100, 50));
    EXPECT_TRUE(Near(PixelAt(rendered.image, 7, 11), c.cellTop)) << c.timeLimit.count();
    EXPECT_TRUE(Near(PixelAt(rendered.image, 90, 45), kClear));
  }
}

// The clock stops a playback whatever its estimates say: polled, not slept.
TEST(MetafileWork, TheClockEndsThePlayback) {
  const auto start = std::chrono::steady_clock::now();
  WorkAccount account(std::chrono::milliseconds(20));
  EXPECT_TRUE(account.Afford(1));
  while (account.Afford(1)) {
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the clock never ended it";
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  EXPECT_TRUE(account.Spent());
  EXPECT_FALSE(account.Fits(0));
}

// A poly-polygon of many tiny polygons covers almost nothing, but each of
// its points is built and rasterized: they are what it costs.
TEST(MetafileWork, EveryPointIsCounted) {
  std::vector<QPolygonF> dots;
  for (int i = 0; i < 32767; ++i) dots.push_back(QPolygonF({QPointF(i % 4000, i % 3000), QPointF(i % 4000 + 1, i % 3000)}));
  const DrawingCost cost = OutlineCost(dots, true, 1, QSize(4000, 3000));
  EXPECT_GE(cost.plain, 65534 * kWorkPerPoint);
  EXPECT_GT(cost.plain * 50, WorkAccount::kPerPlayback) << "50 such records are beyond one playback";
}

TEST(MetafileFonts, FacesAreCappedAndFontsMadeOnce) {
  MetafileFonts fonts;
  FontRequest request;
  for (size_t i = 0; i < MetafileFonts::kMaxFaces; ++i) {
    request.face = QString("Face %1").arg(i);
    EXPECT_EQ(fonts.Capped(request).face, request.face);
    fonts.Make(request);
  }
  request.face = "One face too many";
  EXPECT_TRUE(fonts.Capped(request).face.isEmpty()) << "drawn in the default face";
  request.face = "Face 0";
  EXPECT_EQ(fonts.Capped(request).face, request.face) << "a face seen before is kept";

  const MadeFont* made = fonts.Find(request);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&fonts.Make(request), made) << "made once";
  request.pixelSize = 40;
  EXPECT_EQ(fonts.Find(request), nullptr) << "another size is another font";

  EXPECT_TRUE(fonts.FirstDrawing(*made, U'A'));
  EXPECT_FALSE(fonts.FirstDrawing(*made, U'A'));
  EXPECT_TRUE(fonts.FirstDrawing(*made, U'B'));
}

}  // namespace
}  // namespace pictavo::pictures::testing
