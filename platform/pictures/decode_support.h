#pragma once
// Helpers every decoder shares: bounded little-endian reads, the refusal
// errors, and the memory budget a decoded picture must fit in.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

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

// The largest number of pixels (4 bytes each) we agree to hold: half the
// machine's memory, so a 100-megapixel photograph loads and a forged header
// claiming 2^31 x 2^31 is refused before anything is allocated.
uint64_t PixelBudget();

// Raises 7 when width x height is beyond the budget, 481 when either side is
// not positive.
void CheckPixelBudget(int64_t width, int64_t height);

// A zero-filled (transparent black) image of the checked size; 7 when the
// allocation fails anyway.
QImage NewImage(int width, int height, QImage::Format format);

// True when no pixel of a 32-bit image has an alpha below 255.
bool IsOpaque(const QImage& image);

// Turns a decoded ARGB32 image into the format we paint: RGB32 when every
// pixel is opaque, premultiplied ARGB otherwise. Works in place.
QImage FinishImage(QImage argb);

}  // namespace pictavo::pictures
