#pragma once
// Helpers every decoder shares: bounded little-endian reads, the refusal
// errors, and new images taken from the decode's memory budget.
#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pictures/decode_budget.h"

namespace pictavo::pictures {

[[noreturn]] void RefuseBroken(const std::string& why);  // 481
[[noreturn]] void RefuseTooLarge(const std::string& why);  // 7

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int16_t Le16s(const uint8_t* p) { return int16_t(Le16(p)); }
inline int32_t Le32s(const uint8_t* p) { return int32_t(Le32(p)); }

// A read-only window on input bytes; every access is checked against the
// real length, so a size field can never send us past the end.
struct Bytes {
  const uint8_t* data = nullptr;
  size_t size = 0;

  bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
  void Need(size_t offset, size_t count, const char* what) const {
    if (!Has(offset, count)) RefuseBroken(what);
  }
  uint8_t U8(size_t offset) const { Need(offset, 1, "short read"); return data[offset]; }
  uint16_t U16(size_t offset) const { Need(offset, 2, "short read"); return Le16(data + offset); }
  uint32_t U32(size_t offset) const { Need(offset, 4, "short read"); return Le32(data + offset); }
  Bytes Sub(size_t offset, size_t count) const {
    Need(offset, count, "short block");
    return Bytes{data + offset, count};
  }
  Bytes From(size_t offset) const {
    Need(offset, 0, "offset past the end");
    return Bytes{data + offset, size - offset};
  }
};

// Raises 481 when either side is not positive, 7 when one is beyond what
// an image can address.
void CheckSides(int64_t width, int64_t height);

// Bytes of a 32-bit image of that size, for DecodeContext::Take.
inline uint64_t ImageBytes(int64_t width, int64_t height) { return uint64_t(width) * uint64_t(height) * 4; }

// A zero-filled (transparent black) 32-bit image of the checked size, its
// bytes taken from `context` first; 7 when they are beyond it or the
// allocation fails anyway.
QImage NewImage(int width, int height, QImage::Format format, DecodeContext& context);

// `part` of `image` without a copy: the view holds the image until it goes.
// Over writable pixels, so that giving the view a device pixel ratio copies
// nothing; nobody may write through it.
QImage ViewOf(const QImage& image, QRect part);

// True when no pixel of a 32-bit image has an alpha below 255.
bool IsOpaque(const QImage& image);

// Turns a decoded ARGB32 image into the format we paint: RGB32 when every
// pixel is opaque, premultiplied ARGB otherwise (an RGB32 one stays). Works in place; 7 when
// memory for a conversion cannot be had.
QImage FinishImage(QImage argb);

}  // namespace pictavo::pictures
