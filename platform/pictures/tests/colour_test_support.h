#pragma once
// Pictures with colour profiles, made by the tests: photo-like colours,
// their values in another colour space (through Qt's own conversion, in
// floating point, as a camera or an editor would write them), profiles
// with the curves as tables, and JPEGs and icons that carry them.
#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture_test_support.h"

namespace pictavo::pictures::testing {

// 4096 colours, each channel in 16 steps from `low` to `high`.
inline QImage ColourCube(int low, int high) {
  QImage image(64, 64, QImage::Format_RGB32);
  auto level = [&](int step) { return low + step * (high - low) / 15; };
  for (int i = 0; i < 4096; ++i)
    image.setPixel(i % 64, i / 64, qRgb(level(i % 16), level(i / 16 % 16), level(i / 256)));
  return image;
}

// sRGB colours of photographs, none near the edge of the gamut: there the
// 8 bits of a wider space cannot hold a colour to 3 levels (sRGB's
// (16, 241, 76) written in ProPhoto comes back as (1, 241, 76) however
// exactly it is converted).
inline QImage PhotoColours() { return ColourCube(64, 192); }

// `image` in `from` written in `to`, 8 bits a channel.
inline QImage WrittenIn(const QImage& image, const QColorSpace& from, const QColorSpace& to) {
  const QColorTransform transform = from.transformationToColorSpace(to);
  QImage out(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const QColor c = transform.map(QColor::fromRgbF(qRed(p) / 255.f, qGreen(p) / 255.f, qBlue(p) / 255.f));
      auto level = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
      out.setPixel(x, y, qRgb(level(c.redF()), level(c.greenF()), level(c.blueF())));
    }
  return out;
}
inline QImage WrittenIn(const QImage& srgb, const QColorSpace& space) {
  return WrittenIn(srgb, QColorSpace(QColorSpace::SRgb), space);
}

// The largest difference of a channel between two images of one size.
inline int LargestDifference(const QImage& a, const QImage& b) {
  int largest = a.size() == b.size() ? 0 : 256;
  for (int y = 0; y < a.height() && largest < 256; ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// `space`'s profile with its three curves replaced by one table of
// `entries` values of `curve` (ICC 'curv'), as profiles of scanners and
// older cameras hold them; many entries make a profile too large for one
// JPEG marker.
inline double Gamma22(double v) { return std::pow(v, 2.2); }
inline double SrgbCurve(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
inline QByteArray WithTableCurves(const QColorSpace& space, int entries, double (*curve)(double)) {
  QByteArray icc = space.iccProfile();
  QByteArray table("curv\0\0\0\0", 8);
  table.append(QByteArray(4, '\0'));
  qToBigEndian<uint32_t>(uint32_t(entries), table.data() + 8);
  for (int i = 0; i < entries; ++i) {
    const uint16_t v = uint16_t(std::lround(curve(double(i) / (entries - 1)) * 65535));
    table.append(char(v >> 8)).append(char(v & 0xff));
  }
  while (icc.size() % 4) icc.append('\0');
  const uint32_t offset = uint32_t(icc.size());
  icc.append(table);
  while (icc.size() % 4) icc.append('\0');
  const uint32_t count = qFromBigEndian<uint32_t>(icc.constData() + 128);
  for (uint32_t i = 0; i < count; ++i) {
    char* entry = icc.data() + 132 + 12 * i;
    if (std::memcmp(entry + 1, "TRC", 3) != 0) continue;
    qToBigEndian<uint32_t>(offset, entry + 4);
    qToBigEndian<uint32_t>(uint32_t(table.size()), entry + 8);
  }
  qToBigEndian<uint32_t>(uint32_t(icc.size()), icc.data());
  return icc;
}

// An icon of one PNG entry: `image` as Qt's PNG writer writes it, with an
// iCCP chunk when the image carries a colour space.
inline QByteArray IconOfPng(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "png"));
  QByteArray icon(6 + 16, '\0');
  Put16(icon, 2, 1);
  Put16(icon, 4, 1);
  icon[6] = char(image.width() & 0xff);
  icon[7] = char(image.height() & 0xff);
  Put16(icon, 6 + 4, 1);
  Put16(icon, 6 + 6, 32);
  Put32(icon, 6 + 8, uint32_t(png.size()));
  Put32(icon, 6 + 12, 22);
  return icon + png;
}

}  // namespace pictavo::pictures::testing
