#pragma once
// Colour management: a picture with an embedded ICC profile is written in
// the display's colours, converted as its rows come; a picture without one
// is taken as sRGB and left as it is, at no cost.
//
// The conversion works on 8-bit pixels through three tables, in fixed
// point: each channel's value to linear light (the picture's curves), a
// 3 x 3 matrix from the picture's primaries to the display's, and linear
// light back to the display's values (finer at the dark end, where curves
// are steep). Qt reads the profiles (QColorSpace); the tables are derived
// once a picture, the display's once.
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

// The colours pixels are shown in: the display's profile when it publishes
// one that Qt reads, sRGB otherwise.
class DisplayColours {
 public:
  // sRGB.
  DisplayColours();
  // The display's profile (the bytes of an ICC file); sRGB when empty or
  // unreadable, as for a profile made of lookup tables.
  explicit DisplayColours(const QByteArray& icc);

  const QColorSpace& Space() const { return space_; }
  bool IsSrgb() const { return srgb_; }

  // Linear light in fixed point (kLight is 1) to the display's 8-bit value,
  // one table a channel: kFine entries for the light below kFine, one a
  // step, then kCoarse entries of 16 steps each.
  static constexpr int kLightBits = 20;
  static constexpr int64_t kLight = int64_t(1) << kLightBits;
  static constexpr int kFine = 1 << 12, kCoarseShift = 4, kCoarse = 1 << (kLightBits - kCoarseShift);
  using Tables = std::array<std::vector<uint8_t>, 3>;
  // Made when a picture first needs them, on the thread decoding it (2 ms
  // for sRGB, 9 for a display's curves as tables: not the start's to pay);
  // shared by copies (204 KiB).
  std::shared_ptr<const Tables> Encoding() const;

 private:
  struct Encoder;
  QColorSpace space_;
  bool srgb_ = true;
  std::shared_ptr<Encoder> encoder_;
};

// The sRGB display, made once.
const DisplayColours& SrgbDisplay();

// From a picture's colour space to the display's. Not needed (and never
// run) for a picture without a profile, with one Qt cannot read, or with
// the display's own colours.
class ColourConversion {
 public:
  // Not needed.
  ColourConversion() = default;
  // From the bytes of an embedded ICC profile (empty: none).
  ColourConversion(const QByteArray& icc, const DisplayColours& display);
  ColourConversion(const QColorSpace& from, const DisplayColours& display);

  bool Needed() const { return needed_; }

  // 0xAARRGGBB pixels in place (RGB32 or unpremultiplied ARGB32); alpha
  // stays as it is.
  void ConvertRow(uint32_t* pixels, int count) const;
  // Rows [top, top + count) of a 32-bit image that is not shared; a
  // premultiplied image is converted through its unpremultiplied colours.
  void ConvertRows(QImage& image, int top, int count) const;
  // The whole image, which then carries the display's colour space (a
  // saved copy is converted back to sRGB from it: InSrgb).
  void ConvertImage(QImage& image) const;
  // Gives an image whose rows are to be converted the display's colour
  // space; before it is shared, so that nothing is copied.
  void MarkDisplayColours(QImage& image) const;

 private:
  bool needed_ = false;
  std::array<std::array<int32_t, 256>, 3> decode_{};  // 8-bit value to linear light (kLight is 1)
  std::array<int32_t, 9> matrix_{};  // rows: the display's red, green, blue; 1 is 1 << kMatrixBits
  static constexpr int kMatrixBits = 14;
  std::shared_ptr<const DisplayColours::Tables> encode_;
  QColorSpace display_;
};

// The colours a bitmap's V4 or V5 header gives its pixels (`dib` starts at
// the header): the profile a V5 header embeds ('MBED', at its offset from
// the header), or calibrated RGB with its endpoints and gammas where they
// are set. None (an invalid space: sRGB, left as it is) for sRGB, the
// system's colours, a linked profile, endpoints left at zero and older
// headers.
QColorSpace BitmapColourSpace(Bytes dib);

// True when a PNG's chunks before its pixels hold an ICC profile (iCCP):
// only then are its colours converted (a bare gamma chunk is not a profile).
bool PngHasProfile(const uint8_t* png, size_t size);

// The pixels of a picture as sRGB, for files written for other programs: a
// copy converted from the colour space the image carries, or the image
// itself when it carries none or sRGB.
QImage InSrgb(const QImage& image);

}  // namespace pictavo::pictures
