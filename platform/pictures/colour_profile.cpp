/*
 * Converts 8-bit pixels from a picture's colour space to the display's. A ColourConversion
 * prepares a table from channel values to linear light, a matrix between the two sets of
 * primaries, and the display's table from light back to values; ConvertRow then does lookups and
 * integer sums for each pixel. The display's tables are built on first use and shared. Converted
 * images are marked with the display's space, which InSrgb later reads to turn them back. The
 * remaining functions find the colour space a bitmap header describes and whether a PNG carries a
 * profile.
 */
#include "platform/pictures/colour_profile.h"

#include <QColor>
#include <QColorTransform>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace pictavo::pictures {
namespace {

using Matrix = std::array<double, 9>;  // row major

const QColorSpace& Srgb() {
  static const QColorSpace kSrgb(QColorSpace::SRgb);
  return kSrgb;
}

// A channel's value (0..1) to linear light, and back, where Qt names the
// curve; a curve of the profile's own (a table) goes through Qt's transform.
bool NamedCurve(const QColorSpace& space) {
  return space.transferFunction() != QColorSpace::TransferFunction::Custom;
}

// Takes v in 0..1; under the sRGB curve 0.5 gives about 0.214. A Custom curve would come back
// unchanged, so callers test NamedCurve first and use PerChannel for it.
double ToLinear(const QColorSpace& space, double v) {
  switch (space.transferFunction()) {
    case QColorSpace::TransferFunction::Linear: return v;
    case QColorSpace::TransferFunction::Gamma: return std::pow(v, double(space.gamma()));
    case QColorSpace::TransferFunction::SRgb:
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    case QColorSpace::TransferFunction::ProPhotoRgb: return v < 16.0 / 512 ? v / 16 : std::pow(v, 1.8);
    case QColorSpace::TransferFunction::Custom: break;
  }
  return v;
}

// Undoes ToLinear branch by branch. The limits match: 0.0031308 is 0.04045 / 12.92, and 1/512 is
// 16/512 divided by 16, so both directions change formula at the same point.
double FromLinear(const QColorSpace& space, double l) {
  switch (space.transferFunction()) {
    case QColorSpace::TransferFunction::Linear: return l;
    case QColorSpace::TransferFunction::Gamma: return std::pow(l, 1.0 / double(space.gamma()));
    case QColorSpace::TransferFunction::SRgb:
      return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    case QColorSpace::TransferFunction::ProPhotoRgb: return l < 1.0 / 512 ? l * 16 : std::pow(l, 1 / 1.8);
    case QColorSpace::TransferFunction::Custom: break;
  }
  return l;
}

// Each channel's value through a per-channel transform of Qt's: a grey in,
// since the transforms used here keep the primaries.
std::array<double, 3> PerChannel(const QColorTransform& transform, double v) {
  const QColor out = transform.map(QColor::fromRgbF(float(v), float(v), float(v)));
  return {out.redF(), out.greenF(), out.blueF()};
}

// The red, green and blue colorants (D50 XYZ) of a matrix profile, as
// columns; Qt writes them for every RGB colour space it holds.
bool Colorants(const QColorSpace& space, Matrix& toXyz) {
  const QByteArray icc = space.iccProfile();
  const auto* p = reinterpret_cast<const uint8_t*>(icc.constData());
  const qsizetype size = icc.size();
  // An ICC profile has a 128-byte header, a 4-byte tag count, then 12-byte entries of signature,
  // offset and size, all big-endian.
  if (size < 132) return false;
  const uint32_t count = qFromBigEndian<uint32_t>(p + 128);
  const char* names[3] = {"rXYZ", "gXYZ", "bXYZ"};
  int found = 0;
  // The count comes from the profile itself, so each entry must also fit within the bytes before
  // it is read.
  for (uint32_t i = 0; i < count && 132 + 12 * qsizetype(i) + 12 <= size; ++i) {
    const uint8_t* entry = p + 132 + 12 * i;
    const uint32_t offset = qFromBigEndian<uint32_t>(entry + 4);
    for (int c = 0; c < 3; ++c) {
      if (std::memcmp(entry, names[c], 4) != 0) continue;
      // Comparing the offset first keeps the unsigned subtraction from wrapping. The 20 bytes are
      // the type, four reserved bytes and three 4-byte numbers.
      if (offset > uint64_t(size) || uint64_t(size) - offset < 20 || std::memcmp(p + offset, "XYZ ", 4) != 0)
        return false;
      // The numbers are signed 16.16 fixed point, so 65536 is 1.0. Green (c = 1) fills elements 1,
      // 4 and 7, the middle column.
      for (int k = 0; k < 3; ++k)
        toXyz[size_t(3 * k + c)] = double(qFromBigEndian<int32_t>(p + offset + 8 + 4 * k)) / 65536.0;
      ++found;
    }
  }
  return found == 3;
}

bool Invert(const Matrix& m, Matrix& inverse) {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // Written as a negated comparison so that a determinant that is not a number is refused as well;
  // inverse is then left untouched.
  if (!(std::fabs(det) > 1e-12)) return false;
  inverse = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
             (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
             (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
  return true;
}

// The right-hand matrix acts first: Multiply(xyzToDisplay, pictureToXyz) takes picture light to
// XYZ and then to the display.
Matrix Multiply(const Matrix& x, const Matrix& y) {
  Matrix out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[size_t(3 * r + c)] += x[size_t(3 * r + k)] * y[size_t(3 * k + c)];
  return out;
}

using Colours = DisplayColours;

std::shared_ptr<const Colours::Tables> MakeEncoding(const QColorSpace& space) {
  auto encode = std::make_shared<Colours::Tables>();
  for (auto& table : *encode) table.resize(Colours::kFine + Colours::kCoarse);
  const bool named = NamedCurve(space);
  // For a curve without a formula, the transform goes from the same space with a linear curve to
  // the space itself, so the primaries cancel out and just the curve is applied.
  const QColorTransform fromLinear =
      named ? QColorTransform()
            : space.withTransferFunction(QColorSpace::TransferFunction::Linear).transformationToColorSpace(space);
  for (int i = 0; i < Colours::kFine + Colours::kCoarse; ++i) {
    // The light an entry stands for: its own step, or the middle of its 16.
    const int64_t step = i < Colours::kFine ? i : (int64_t(i - Colours::kFine) << Colours::kCoarseShift) + 8;
    const double light = std::min(1.0, double(step) / double(Colours::kLight));
    const std::array<double, 3> v =
        named ? std::array<double, 3>{FromLinear(space, light), 0, 0} : PerChannel(fromLinear, light);
    for (int c = 0; c < 3; ++c) {
      const double value = named ? v[0] : v[size_t(c)];
      (*encode)[size_t(c)][size_t(i)] = uint8_t(std::clamp(std::lround(value * 255), 0L, 255L));
    }
  }
  return encode;
}

// The matrix can give light below 0 or above full for colours the display cannot show; these take
// the value of the nearest end. Coarse entries are indexed from light 0, not from kFine, which
// must match how MakeEncoding fills them.
uint8_t Encoded(const uint8_t* table, int64_t light) {
  light = std::clamp<int64_t>(light, 0, Colours::kLight - 1);
  return table[size_t(light < Colours::kFine ? light : Colours::kFine + (light >> Colours::kCoarseShift))];
}

}  // namespace

// Held through a shared pointer, so that objects with the same encoder share one set of tables and
// one once_flag, which cannot itself be copied.
struct DisplayColours::Encoder {
  explicit Encoder(QColorSpace space) : space(std::move(space)) {}
  const QColorSpace space;
  std::once_flag made;
  std::shared_ptr<const Tables> tables;
};

DisplayColours::DisplayColours() : space_(Srgb()) {
  // One encoder serves every default-constructed object, so the sRGB tables are built at most once
  // in a run.
  static const std::shared_ptr<Encoder> kSrgb = std::make_shared<Encoder>(Srgb());
  encoder_ = kSrgb;
}

std::shared_ptr<const DisplayColours::Tables> DisplayColours::Encoding() const {
  // Threads that ask while the tables are being built wait here and then share the result.
  std::call_once(encoder_->made, [this] { encoder_->tables = MakeEncoding(encoder_->space); });
  return encoder_->tables;
}

// Delegating first makes this an sRGB display, and each early return below keeps it so: an empty,
// unreadable or sRGB profile, or one without three colorants, which ColourConversion could not
// build a matrix from.
DisplayColours::DisplayColours(const QByteArray& icc) : DisplayColours() {
  if (icc.isEmpty()) return;
  const QColorSpace space = QColorSpace::fromIccProfile(icc);
  Matrix unused{};
  if (!space.isValid() || space == Srgb() || !Colorants(space, unused)) return;
  space_ = space;
  srgb_ = false;
  encoder_ = std::make_shared<Encoder>(space);
}

const DisplayColours& SrgbDisplay() {
  static const DisplayColours kSrgb;
  return kSrgb;
}

ColourConversion::ColourConversion(const QByteArray& icc, const DisplayColours& display)
    : ColourConversion(icc.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(icc), display) {}

ColourConversion::ColourConversion(const QColorSpace& from, const DisplayColours& display)
    : display_(display.Space()) {
  // A picture without a usable space is taken to be in the display's colours already, as is one
  // whose space equals the display's.
  if (!from.isValid() || from == display.Space()) return;
  Matrix pictureToXyz{}, displayToXyz{}, xyzToDisplay{};
  if (!Colorants(from, pictureToXyz) || !Colorants(display.Space(), displayToXyz) ||
      !Invert(displayToXyz, xyzToDisplay))
    return;
  const Matrix matrix = Multiply(xyzToDisplay, pictureToXyz);
  const bool named = NamedCurve(from);
  const QColorTransform toLinear =
      named ? QColorTransform()
            : from.transformationToColorSpace(from.withTransferFunction(QColorSpace::TransferFunction::Linear));
  // A channel has 256 possible values, so the costly curve is worked out here once for each and
  // ConvertRow merely looks it up.
  for (int v = 0; v < 256; ++v) {
    const std::array<double, 3> light =
        named ? std::array<double, 3>{ToLinear(from, v / 255.0), 0, 0} : PerChannel(toLinear, v / 255.0);
    for (int c = 0; c < 3; ++c)
      decode_[size_t(c)][size_t(v)] = int32_t(std::lround((named ? light[0] : light[size_t(c)]) * Colours::kLight));
  }
  // Fixed point with kMatrixBits fraction bits: a factor of 1.0 becomes 1 << kMatrixBits, and
  // ConvertRow shifts the sum back by as much.
  for (size_t k = 0; k < 9; ++k) matrix_[k] = int32_t(std::lround(matrix[k] * (1 << kMatrixBits)));
  encode_ = display.Encoding();

  // A profile that describes the display's own colours in other words (an
  // sRGB profile of a camera's, on an sRGB display) changes no value.
  bool identity = true;
  // Elements 0, 4 and 8 are the diagonal. A matrix close to identity is not enough, since the
  // curves may differ, so every channel value is also sent through both tables and must come back
  // unchanged.
  for (size_t k = 0; k < 9 && identity; ++k) identity = std::fabs(matrix[k] - (k % 4 == 0 ? 1 : 0)) < 1e-4;
  for (int c = 0; c < 3 && identity; ++c)
    for (int v = 0; v < 256 && identity; ++v)
      identity = Encoded((*encode_)[size_t(c)].data(), decode_[size_t(c)][size_t(v)]) == v;
  needed_ = !identity;
}

// Pixels are 0xAARRGGBB with colours not multiplied by alpha; the alpha byte is carried over as it
// is.
void ColourConversion::ConvertRow(uint32_t* pixels, int count) const {
  if (!needed_) return;
  // In integers (no conversions or clamps of floats), from copies that
  // the pixels' stores cannot touch (else read again after each): 24 MP
  // in 82-87 ms on one processor, 96-97 in floats, measured.
  const std::array<std::array<int32_t, 256>, 3> decode = decode_;
  const auto& [red, green, blue] = decode;
  const std::array<int64_t, 9> m = {matrix_[0], matrix_[1], matrix_[2], matrix_[3], matrix_[4],
                                    matrix_[5], matrix_[6], matrix_[7], matrix_[8]};
  const uint8_t* const e[3] = {(*encode_)[0].data(), (*encode_)[1].data(), (*encode_)[2].data()};
  uint32_t* __restrict out = pixels;
  for (int x = 0; x < count; ++x) {
    const uint32_t p = out[x];
    const int64_t r = red[(p >> 16) & 0xff], g = green[(p >> 8) & 0xff], b = blue[p & 0xff];
    out[x] = (p & 0xff000000u) | uint32_t(Encoded(e[0], (m[0] * r + m[1] * g + m[2] * b) >> kMatrixBits)) << 16 |
             uint32_t(Encoded(e[1], (m[3] * r + m[4] * g + m[5] * b) >> kMatrixBits)) << 8 |
             uint32_t(Encoded(e[2], (m[6] * r + m[7] * g + m[8] * b) >> kMatrixBits));
  }
}

// Works in place on 32-bit rows and clips the range to the image: with height 100, top 90 and
// count 20 convert rows 90 to 99. The image is not marked, so a caller converting in parts calls
// MarkDisplayColours itself.
void ColourConversion::ConvertRows(QImage& image, int top, int count) const {
  if (!needed_ || image.isNull()) return;
  const int from = std::clamp(top, 0, image.height()), to = std::clamp(top + count, from, image.height());
  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
  for (int y = from; y < to; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    // The curves are not linear, so they must see the colour itself and not its product with
    // alpha.
    if (premultiplied)
      for (int x = 0; x < image.width(); ++x) row[x] = qUnpremultiply(row[x]);
    ConvertRow(row, image.width());
    if (premultiplied)
      for (int x = 0; x < image.width(); ++x) row[x] = qPremultiply(row[x]);
  }
}

void ColourConversion::ConvertImage(QImage& image) const {
  if (!needed_ || image.isNull()) return;
  ConvertRows(image, 0, image.height());
  MarkDisplayColours(image);
}

// Without the mark InSrgb would take converted pixels for sRGB and return them unchanged.
void ColourConversion::MarkDisplayColours(QImage& image) const {
  if (needed_ && !image.isNull()) image.setColorSpace(display_);
}

QColorSpace BitmapColourSpace(Bytes dib) {
  constexpr uint32_t kCalibrated = 0, kEmbedded = 0x4d424544;  // LCS_CALIBRATED_RGB, 'MBED'
  const uint32_t headerSize = dib.Has(0, 4) ? dib.U32(0) : 0;
  // The colour fields exist in the V4 (108-byte) and V5 (124-byte) headers. An invalid space is
  // the answer for everything else, and ColourConversion then converts nothing.
  if ((headerSize != 108 && headerSize != 124) || !dib.Has(0, headerSize)) return {};
  const uint32_t type = dib.U32(56);
  if (type == kEmbedded && headerSize == 124) {
    // The offset of an embedded profile counts from the start of the info header, which is where
    // dib begins.
    const uint32_t offset = dib.U32(112), size = dib.U32(116);
    if (!dib.Has(offset, size) || size == 0) return {};  // a profile outside the file is no profile
    // A copy: the colour space keeps the bytes it was read from.
    return QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(dib.data + offset), qsizetype(size)));
  }
  if (type != kCalibrated) return {};
  // Three CIEXYZ endpoints in 2.30 fixed point; their sum is the white.
  double xyz[3][3];
  // In 2.30 fixed point 0x40000000 is 1.0. Each endpoint takes 12 bytes from byte 60, so blue's Z
  // is at 92, just before the gammas at 96.
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) xyz[c][k] = double(int32_t(dib.U32(60 + 12 * c + 4 * k))) / (1 << 30);
  auto chromaticity = [](const double* v) {
    const double sum = v[0] + v[1] + v[2];
    // A zero sum gives a null point, which stands for an endpoint that was not set and avoids
    // dividing by zero.
    return sum > 0 ? QPointF(v[0] / sum, v[1] / sum) : QPointF();
  };
  const double white[3] = {xyz[0][0] + xyz[1][0] + xyz[2][0], xyz[0][1] + xyz[1][1] + xyz[2][1],
                           xyz[0][2] + xyz[1][2] + xyz[2][2]};
  const QPointF r = chromaticity(xyz[0]), g = chromaticity(xyz[1]), b = chromaticity(xyz[2]), w = chromaticity(white);
  if (r.isNull() || g.isNull() || b.isNull() || w.isNull()) return {};  // endpoints not set
  // Gammas in 16.16; one curve for the three (Qt's calibrated spaces have
  // one), sRGB's where they are not set.
  const double gamma = double(dib.U32(96)) / 65536;
  // sRGB's primaries and about its curve are sRGB: writers give its
  // chromaticities as endpoints (the BMP suite's pal8v4.bmp, whose sum is
  // then no white), meaning the colours as they are.
  const auto near = [](QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
  };
  // A stored 144179 is about 2.2 and counts as sRGB's curve, as does a gamma left at 0.
  const bool srgbCurve = gamma < 0.1 || (gamma > 2.1 && gamma < 2.5);
  if (near(r, {0.64, 0.33}) && near(g, {0.30, 0.60}) && near(b, {0.15, 0.06}) && srgbCurve) return {};
  // A gamma outside 0.1 to 10 is not believed, and the sRGB curve is used with the endpoints
  // given.
  const QColorSpace space = gamma > 0.1 && gamma < 10
                                ? QColorSpace(w, r, g, b, QColorSpace::TransferFunction::Gamma, float(gamma))
                                : QColorSpace(w, r, g, b, QColorSpace::TransferFunction::SRgb);
  return space.isValid() ? space : QColorSpace();
}

// Walks the chunks from the front and can stop at the first IDAT, since PNG requires iCCP to come
// before the pixel data.
bool PngHasProfile(const uint8_t* png, size_t size) {
  size_t at = 8;  // the signature
  // Checking size first keeps size - 8 from wrapping on a very short file.
  while (size >= 8 && at <= size - 8) {
    const uint32_t length = qFromBigEndian<uint32_t>(png + at);
    const char* type = reinterpret_cast<const char*>(png + at + 4);
    if (std::memcmp(type, "iCCP", 4) == 0) return true;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return false;
    if (length > size - at - 8) return false;
    // A chunk is 4 bytes of length, 4 of type, the data and a 4-byte checksum: IHDR at 8 with 13
    // bytes of data puts the next chunk at 33.
    at += 12 + size_t(length);
  }
  return false;
}

QImage InSrgb(const QImage& image) {
  const QColorSpace space = image.colorSpace();
  if (!space.isValid() || space == Srgb()) return image;
  // The conversion writes in place, so it works on a copy and the caller's image keeps its pixels.
  QImage copy = image.copy();
  if (copy.isNull()) return copy;  // no memory: the caller reports it
  // ConvertRows rather than ConvertImage, which would mark the copy with its target itself but
  // only when values change; here the space is set to sRGB either way.
  ColourConversion(space, SrgbDisplay()).ConvertRows(copy, 0, copy.height());
  copy.setColorSpace(Srgb());
  return copy;
}

}  // namespace pictavo::pictures
