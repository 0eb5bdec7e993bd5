/*
 * Decodes a device-independent bitmap held in memory into a 32-bit QImage. LayOut parses the
 * header, checks the format, reads the palette and proves the pixel data long enough, all before
 * pixel memory is taken; CheckDib goes no further than that and the side limits. DecodeDib then
 * allocates the image, converts the palette to the display's colours and hands over to the
 * uncompressed or the RLE reader. The uncompressed reader indexes the input without checks of its
 * own, so it depends on LayOut having run. An icon's AND mask is applied last, once the colours
 * and their alpha are known.
 */
#include "platform/pictures/dib_decoder.h"

#include "platform/pictures/colour_profile.h"

#include <array>
#include <bit>
#include <vector>

namespace pictavo::pictures {
namespace {

// Values of the header's compression field. The order matters: ParseHeader compares with >=
// kBitfields, and LayOut refuses numbers that are not listed here.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

// One colour field of a 16 or 32-bit pixel, found from its mask: 0x03e0 gives shift 5 and 5 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    // countr_zero(0) is 32, and shifting a 32-bit value by that much is undefined, so an empty
    // mask keeps zero bits.
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m >> shift);
  }
  // `absent` is the answer for a field the format lacks: callers pass 0 for colours and 255 for
  // alpha, so pixels without alpha come out opaque.
  int Value(uint32_t pixel, int absent) const {
    if (bits == 0) return absent;
    const uint64_t v = (pixel & mask) >> shift;
    const uint64_t max = (uint64_t(1) << bits) - 1;
    // Scales to 0..255 with rounding: 16 of a 5-bit field gives (16 * 255 + 15) / 31 = 132, and 31
    // gives 255. A mask 32 bits wide needs the 64-bit arithmetic.
    return int((v * 255 + max / 2) / max);
  }
};

// The header variants brought to one form: the height's sign is moved into `topDown`, and an
// icon's height is already halved.
struct DibHeader {
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // always positive here
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t masks[4] = {0, 0, 0, 0};
  bool hasMasks = false;
  size_t paletteOffset = 0;
  size_t paletteEntrySize = 4;
  uint64_t paletteEntries = 0;  // as declared
};

// The first field, the header's own size, decides which layout the rest has. The bit count is not
// judged here; LayOut does that.
DibHeader ParseHeader(Bytes dib, bool iconMasks) {
  DibHeader h;
  h.headerSize = dib.U32(0);
  const uint32_t hs = h.headerSize;
  // The smallest header has unsigned 16-bit sides, no compression field and palette entries of
  // three bytes.
  if (hs == 12) {
    dib.Need(0, 12, "short core header");
    h.width = dib.U16(4);
    h.height = dib.U16(6);
    if (dib.U16(8) != 1) RefuseBroken("planes must be 1");
    h.bitCount = dib.U16(10);
    h.paletteEntrySize = 3;
  } else if ((hs >= 16 && hs <= 64) || hs == 108 || hs == 124) {
    // Covers the unchecked reads of width and height just below.
    dib.Need(0, hs, "short header");
    h.width = Le32s(dib.data + 4);
    int64_t height = Le32s(dib.data + 8);
    if (dib.U16(12) != 1) RefuseBroken("planes must be 1");
    h.bitCount = dib.U16(14);
    // A shorter header simply ends early; fields beyond its declared size take their defaults
    // instead of being read from whatever follows.
    h.compression = hs >= 20 ? dib.U32(16) : kRgb;
    h.paletteEntries = hs >= 36 ? dib.U32(32) : 0;
    // Sizes 40, 52 to 56, 108 and 124 are left as Windows headers. In OS/2 headers compression 3
    // and above means something else, so those are refused rather than taken for masks.
    const bool os2 = hs == 16 || hs == 64 || (hs > 16 && hs < 40) || (hs > 40 && hs < 52) ||
                     (hs > 56 && hs < 64);
    if (os2 && h.compression >= kBitfields) RefuseBroken("OS/2 Huffman or RLE24 bitmap");
    if (height < 0) {
      if (height == INT32_MIN) RefuseBroken("height overflows");
      h.topDown = true;
      height = -height;
    }
    h.height = height;
    if (!os2 && hs >= 52) {
      // From 52 bytes on the masks are part of the header, the alpha mask from 56. They are stored
      // whatever the compression is, but used only with a bit-field one.
      for (int i = 0; i < (hs >= 56 ? 4 : 3); ++i) h.masks[i] = dib.U32(40 + 4 * i);
      h.hasMasks = true;
    }
  } else {
    RefuseBroken("unknown bitmap header size");
  }
  if (iconMasks) {
    if (h.topDown) RefuseBroken("top-down icon");
    // A 32 x 32 icon declares a height of 64. Halving comes before the check for empty sides, so a
    // declared height of 1 becomes 0 and is refused.
    h.height /= 2;
  }
  if (h.width <= 0 || h.height <= 0) RefuseBroken("empty bitmap");
  size_t afterHeader = hs;
  // After a plain 40-byte header the masks stand between header and palette, moving the palette to
  // offset 52, or 56 with an alpha mask.
  if (hs == 40 && (h.compression == kBitfields || h.compression == kAlphaBitfields)) {
    const int count = h.compression == kAlphaBitfields ? 4 : 3;
    for (int i = 0; i < count; ++i) h.masks[i] = dib.U32(40 + 4 * i);
    h.hasMasks = true;
    afterHeader += 4 * count;
  }
  h.paletteOffset = afterHeader;
  // Zero entries declared means a full palette: 256 for 8 bits, 16 for 4.
  if (h.paletteEntries == 0 && h.bitCount <= 8) h.paletteEntries = uint64_t(1) << h.bitCount;
  return h;
}

// Reads the palette, padded with opaque black so a stray index in the bits
// still names an initialised colour.
std::array<QRgb, 256> ReadPalette(Bytes dib, const DibHeader& h, size_t bitsOffset) {
  std::array<QRgb, 256> palette;
  palette.fill(qRgb(0, 0, 0));
  if (h.bitCount > 8) return palette;
  // The cap also keeps the writes inside the array: at most 256 entries, as the depth is 8 or less
  // here.
  const uint64_t wanted = std::min<uint64_t>(h.paletteEntries, uint64_t(1) << h.bitCount);
  // Some writers declare more entries than fit before the bits; read what is there.
  const uint64_t room = bitsOffset > h.paletteOffset ? (bitsOffset - h.paletteOffset) / h.paletteEntrySize : 0;
  // With a 40-byte header, 4-byte entries and bits at offset 100 there is room for (100 - 40) / 4
  // = 15 colours; a 4-bit bitmap then keeps black for index 15.
  const uint64_t count = std::min(wanted, room);
  if (count == 0) RefuseBroken("indexed bitmap without palette");
  dib.Need(h.paletteOffset, size_t(count) * h.paletteEntrySize, "short palette");
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* p = dib.data + h.paletteOffset + i * h.paletteEntrySize;
    // Entries are stored blue, green, red; a fourth byte is ignored.
    palette[i] = qRgb(p[2], p[1], p[0]);
  }
  return palette;
}

// Maps a row's place in the file to its place in the image. Bottom-up files start with the lowest
// row: of 10 rows, file row 0 is image row 9. Rows are not range-checked here.
class PixelSink {
 public:
  PixelSink(QImage& image, bool topDown) : image_(image), topDown_(topDown) {}
  QRgb* Row(int64_t fileRow) {
    const int y = topDown_ ? int(fileRow) : image_.height() - 1 - int(fileRow);
    return reinterpret_cast<QRgb*>(image_.scanLine(y));
  }

 private:
  QImage& image_;
  bool topDown_;
};

// False when `firstRowsDone` stopped it.
bool DecodeUncompressed(Bytes bits, const DibHeader& h, const std::array<QRgb, 256>& palette,
                        const ColourConversion& colours, const DibOptions& options, QImage& image,
                        const DecodeContext& context) {
  const bool iconMasks = options.iconMasks;
  const int w = image.width();
  const int rows = image.height();
  // Rows are padded to 4 bytes: 5 pixels of 24 bits fill 15 bytes and take 16. LayOut checks the
  // data with the same formula, so the two must change together.
  const uint64_t stride = ((uint64_t(w) * h.bitCount + 31) / 32) * 4;
  PixelSink sink(image, h.topDown);
  const bool useMasks = h.bitCount >= 16 && h.hasMasks &&
                        (h.compression == kBitfields || h.compression == kAlphaBitfields);
  uint32_t masks[4] = {0, 0, 0, 0};
  if (useMasks) {
    for (int i = 0; i < 4; ++i) masks[i] = h.masks[i];
  } else if (h.bitCount == 16) {
    // Without masks, 16-bit pixels hold five bits per colour and the top bit is ignored.
    masks[0] = 0x7c00; masks[1] = 0x03e0; masks[2] = 0x001f;
  } else if (h.bitCount == 32) {
    masks[0] = 0xff0000; masks[1] = 0xff00; masks[2] = 0xff;
    // Outside icons the fourth byte is not read as alpha, so such pixels become opaque.
    if (iconMasks) masks[3] = 0xff000000;
  }
  const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
  // Decodes one row, numbered in file order; both passes below use it. The check for cancelling
  // comes once a row.
  const auto row = [&](int y) {
    context.CheckCancelled();
    const uint8_t* src = bits.data + stride * uint64_t(y);
    QRgb* dst = sink.Row(y);
    switch (h.bitCount) {
      case 1: case 2: case 4: case 8: {
        const int bpp = h.bitCount;
        const int perByte = 8 / bpp;
        const int mask = (1 << bpp) - 1;
        for (int x = 0; x < w; ++x) {
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0.
          const int shift = 8 - bpp * (x % perByte + 1);
          dst[x] = palette[(src[x / perByte] >> shift) & mask];
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          const uint32_t px = Le16(src + 2 * x);
          dst[x] = qRgba(r.Value(px, 0), g.Value(px, 0), b.Value(px, 0), a.Value(px, 255));
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          const uint32_t px = Le32(src + 4 * x);
          dst[x] = qRgba(r.Value(px, 0), g.Value(px, 0), b.Value(px, 0), a.Value(px, 255));
        }
        break;
    }
    if (h.bitCount > 8) colours.ConvertRow(dst, w);  // a palette's colours are converted once
  };
  // The rows wanted first (in the file's order of the picture's rows), then the rest.
  const QRect first = masks[3] == 0 ? options.firstRows & QRect(0, 0, w, rows) : QRect();
  const auto fileRow = [&](int imageRow) { return h.topDown ? imageRow : rows - 1 - imageRow; };
  // An empty `first` runs from 0 to -1, so this loop does nothing and the later one reads every
  // row. It is left empty with an alpha mask, because the step at the end may still change the
  // alpha of rows already shown.
  for (int y = first.top(); y <= first.bottom(); ++y) row(fileRow(y));
  if (!first.isEmpty() && options.firstRowsDone &&
      !options.firstRowsDone(image, QRect(0, first.top(), w, first.height())))
    return false;
  for (int y = 0; y < rows; ++y)
    if (y < first.top() || y > first.bottom()) row(fileRow(y));
  if (masks[3] != 0) {
    // Writers that leave the alpha channel at zero everywhere mean "opaque".
    bool anyAlpha = false;
    for (int y = 0; y < rows && !anyAlpha; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < w; ++x) if (qAlpha(row[x]) != 0) { anyAlpha = true; break; }
    }
    // Only the alpha bits are set, the colours stay. An icon treated this way then counts as
    // opaque in DecodeDib, so its AND mask applies.
    if (!anyAlpha) {
      for (int y = 0; y < rows; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] |= 0xff000000u;
      }
    }
  }
  return true;
}

// RLE4/RLE8. Pixels the stream skips (deltas, early ends of line) stay
// transparent; a stream that runs out before its last row is refused.
void DecodeRle(Bytes bits, const DibHeader& h, const std::array<QRgb, 256>& palette, QImage& image,
               const DecodeContext& context) {
  const bool four = h.compression == kRle4;
  const int64_t w = image.width();
  const int64_t rows = image.height();
  // Bottom-up without asking the header, as LayOut refuses top-down RLE.
  PixelSink sink(image, false);
  int64_t x = 0, y = 0;
  bool ended = false;
  size_t i = 0;
  uint32_t records = 0;
  // Pixels past the right edge or the last row are dropped, but x still advances. A long run does
  // not wrap: y moves only by an end-of-line or a delta record.
  auto put = [&](int index) {
    if (x < w && y < rows) sink.Row(y)[x] = palette[index];
    ++x;
  };
  while (!ended && y < rows && i + 1 < bits.size) {
    const uint8_t count = bits.data[i];
    const uint8_t value = bits.data[i + 1];
    if (++records % 65536 == 0) context.CheckCancelled();  // each record paints at most 255 pixels
    i += 2;
    if (count > 0) {
      // In RLE4 the two halves of the byte alternate: count 5 with 0x12 paints 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      ended = true;
    } else if (value == 2) {
      if (i + 1 >= bits.size) break;
      x += bits.data[i];
      y += bits.data[i + 1];
      i += 2;
    } else {
      // A literal run of `value` pixels, padded to an even length: 5 pixels in RLE4 take 3 bytes
      // and are followed by one of padding.
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (!bits.Has(i, bytes)) break;
      for (int k = 0; k < value; ++k) {
        const uint8_t b = bits.data[i + (four ? k / 2 : k)];
        put(four ? ((k & 1) ? b & 15 : b >> 4) : b);
      }
      // The padding may be missing at the very end of the data, so the step is held to what is
      // left.
      i += std::min(padded, bits.size - i);
    }
  }
  // An end mark is accepted at any point. Without one, the last row must have been filled or
  // passed.
  const bool lastRowDone = y >= rows || (y == rows - 1 && x >= w);
  if (!ended && !lastRowDone) RefuseBroken("RLE data ends before the last row");
}


// What DecodeDib checks before it allocates.
struct DibLayout {
  DibHeader h;
  bool rle = false;
  // As stored in the file; DecodeDib converts a copy to the display's colours.
  std::array<QRgb, 256> palette;
  // Runs to the end of the input, not just to the last colour row, so that an icon's AND mask can
  // be found behind it. It points into the caller's bytes.
  Bytes bits;
  uint64_t stride = 0;
};

DibLayout LayOut(Bytes dib, const DibOptions& options) {
  const DibHeader h = ParseHeader(dib, options.iconMasks);
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  switch (h.bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: RefuseBroken("unsupported bit count");
  }
  if (rle) {
    // Each comparison refuses a mismatch in both directions: RLE8 at 4 bits fails it, and so does
    // RLE4 at 8.
    if ((h.compression == kRle8) != (h.bitCount == 8) || (h.compression == kRle4) != (h.bitCount == 4))
      RefuseBroken("RLE with the wrong bit count");
    if (h.topDown) RefuseBroken("top-down RLE");
  } else if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
    if (h.bitCount != 16 && h.bitCount != 32) RefuseBroken("bit fields need 16 or 32 bits");
  } else if (h.compression != kRgb) {
    RefuseBroken("unsupported compression");
  }
  uint64_t paletteBytes = 0;
  if (h.bitCount <= 8) {
    if (h.paletteEntries > 4096) RefuseBroken("palette too large");
    // The declared count is used even above what the depth can index, because packed pixel data
    // starts after all the declared entries.
    paletteBytes = h.paletteEntries * h.paletteEntrySize;
  }
  const uint64_t packedBits = h.paletteOffset + paletteBytes;
  const uint64_t bitsOffset = options.bitsOffset ? *options.bitsOffset : packedBits;
  // The bits may begin inside the declared palette, which ReadPalette then cuts short, but not
  // inside the header or its masks.
  if (bitsOffset < h.paletteOffset || bitsOffset > dib.size) RefuseBroken("pixel data outside the file");
  const std::array<QRgb, 256> palette = ReadPalette(dib, h, size_t(bitsOffset));
  const Bytes bits = dib.From(size_t(bitsOffset));

  // Check the data is really there before allocating anything for it
  // (divided, not multiplied: the sides may be up to 2^31 each).
  const uint64_t stride = ((uint64_t(h.width) * h.bitCount + 31) / 32) * 4;
  if (!rle) {
    const uint64_t lastRow = (uint64_t(h.width) * h.bitCount + 7) / 8;
    // The last row may lack its padding. Three rows of 5 pixels at 24 bits need 2 * 16 + 15 = 47
    // bytes; with 46, (46 - 15) / 16 gives 1, less than the 2 full rows required. Testing lastRow
    // first keeps the unsigned subtraction from wrapping.
    if (lastRow > bits.size || uint64_t(h.height - 1) > (bits.size - lastRow) / stride)
      RefuseBroken("pixel data shorter than the header says");
  } else {
    // A real encoder spends at least a byte per 1024 pixels (a 255-pixel
    // run costs 2, every row its end-of-line); sparser claims are forgeries.
    if (uint64_t(h.width) * uint64_t(h.height) > uint64_t(bits.size) * 1024 + 65536)
      RefuseBroken("RLE data too short for the claimed size");
  }
  return {h, rle, palette, bits, stride};
}

}  // namespace

// CheckSides runs before the sides are narrowed to int.
QSize CheckDib(Bytes dib, const DibOptions& options) {
  const DibHeader h = LayOut(dib, options).h;
  CheckSides(h.width, h.height);
  return QSize(int(h.width), int(h.height));
}

QImage DecodeDib(Bytes dib, const DibOptions& options, DecodeContext& context) {
  const auto [h, rle, palette, bits, stride] = LayOut(dib, options);
  // Both sides are positive here; NewImage refuses the ones too long for an
  // int and the pictures beyond the context's memory. Without alpha the
  // rows are written as the format they are painted in.
  const bool opaque = !rle && !options.iconMasks && !(h.hasMasks && h.masks[3] != 0 &&
                                                      (h.compression == kBitfields || h.compression == kAlphaBitfields));
  QImage image = NewImage(int(h.width), int(h.height), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32, context);
  // A V4/V5 header may say what its colours are: written in the display's.
  const ColourConversion colours(BitmapColourSpace(dib), context.Colours());
  colours.MarkDisplayColours(image);
  // Converting the 256 entries once spares indexed and RLE pictures a conversion per pixel.
  std::array<QRgb, 256> shown = palette;
  colours.ConvertRow(shown.data(), int(shown.size()));
  if (rle) {
    DecodeRle(bits, h, shown, image, context);
  } else if (!DecodeUncompressed(bits, h, shown, colours, options, image, context)) {
    // A null image tells the caller that `firstRowsDone` stopped the decode.
    return {};
  }

  if (options.iconMasks) {
    // The AND mask follows the colour bits; when it is missing the entry is
    // shown opaque rather than refused, as icon writers often skip it.
    const uint64_t maskStride = ((uint64_t(h.width) + 31) / 32) * 4;
    const uint64_t colourBytes = stride * uint64_t(h.height);
    // A 32-bit icon with any pixel below full alpha is shown by that alpha, and its mask is
    // ignored.
    const bool hasAlpha = h.bitCount == 32 && !IsOpaque(image);
    if (!hasAlpha && !rle && bits.Has(size_t(colourBytes), size_t(maskStride * uint64_t(h.height)))) {
      const uint8_t* mask = bits.data + colourBytes;
      for (int y = 0; y < image.height(); ++y) {
        const uint8_t* src = mask + maskStride * uint64_t(y);
        // Mask rows are stored bottom-up like the colours.
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(image.height() - 1 - y));
        for (int x = 0; x < image.width(); ++x) {
          // A set bit makes the pixel transparent, highest bit first: x = 10 is byte 1, shifted by
          // 5.
          if ((src[x / 8] >> (7 - x % 8)) & 1) dst[x] = 0;
        }
      }
    }
  }
  return image;
}

}  // namespace pictavo::pictures
