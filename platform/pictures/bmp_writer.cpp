#include "platform/pictures/bmp_writer.h"

#include <cstring>

#include "platform/pictures/colour_profile.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

void Put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, v); Put16(p + 2, v >> 16); }

}  // namespace

QByteArray EncodeBmp(const QImage& source) {
  const bool alpha = source.hasAlphaChannel();
  // Other programs read a BMP without a profile as sRGB. A row of these
  // formats holds a BMP row's bytes (blue, green, red, then alpha when
  // 32-bit: the machine is little-endian, as the JPEG rows assume) and is
  // as long; only its padding, never written, is left out.
  const QImage image = InSrgb(source).convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
  if (image.isNull()) Raise(ErrorNumber::OutOfMemory, "no memory to encode the bitmap");
  const int w = image.width(), h = image.height();
  const uint32_t headerSize = alpha ? 108 : 40;
  const int bpp = alpha ? 32 : 24;
  const uint64_t stride = uint64_t(image.bytesPerLine());
  const uint64_t offset = 14 + headerSize;
  const uint64_t total = offset + stride * uint64_t(h);
  if (total > 0xffffffffu) Raise(ErrorNumber::OutOfMemory, "bitmap too large for a BMP file");
  QByteArray out(qsizetype(total), '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(out.data());
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, uint32_t(total));
  Put32(p + 10, uint32_t(offset));
  uint8_t* info = p + 14;
  Put32(info, headerSize);
  Put32(info + 4, uint32_t(w));
  Put32(info + 8, uint32_t(h));
  Put16(info + 12, 1);
  Put16(info + 14, uint32_t(bpp));
  Put32(info + 16, alpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
  Put32(info + 20, uint32_t(stride * uint64_t(h)));
  Put32(info + 24, 3780);  // 96 dpi in pixels per metre
  Put32(info + 28, 3780);
  if (alpha) {
    Put32(info + 40, 0x00ff0000);
    Put32(info + 44, 0x0000ff00);
    Put32(info + 48, 0x000000ff);
    Put32(info + 52, 0xff000000);
    Put32(info + 56, 0x73524742);  // 'sRGB'
  }
  for (int y = 0; y < h; ++y)
    std::memcpy(p + offset + stride * uint64_t(y), image.constScanLine(h - 1 - y), size_t(w) * (bpp / 8));
  return out;
}

}  // namespace pictavo::pictures
