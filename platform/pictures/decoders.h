#pragma once
// One entry point per picture kind. Each takes the whole file's bytes and
// returns the pixels to paint (RGB32 or premultiplied ARGB32), raising 481
// for broken input, 7 for pictures beyond the memory `context` allows and
// 18 when the context calls the decode off.
#include <QByteArray>
#include <QImage>
#include <functional>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

// A file's bytes, read whole.
inline Bytes BytesOf(const QByteArray& file) {
  return Bytes{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())};
}

// The rows of a JPEG decoded so far: `written`, the upright part of
// `image` they fill; `coarse` during a progressive file's first pass.
struct JpegRows {
  const QImage& image;
  QRect written;
  bool coarse;
};
// How a JPEG is written. The image carries `pixelRatio` from the start;
// `rows`, when given, is called after each batch of rows, and false from it
// stops the decode, which then gives a null image. `onShow`: the picture the
// user waits for: its pages are faulted in beside, and a progressive file is
// painted from its first scan on.
struct JpegOutput {
  double pixelRatio = 1.0;
  std::function<bool(const JpegRows&)> rows;
  bool onShow = false;
  // The part the screen shows: its colours are converted first, the rest's
  // once the rows below it are out (an upright picture with a profile).
  QRect band;
};
QImage DecodeJpeg(Bytes file, DecodeContext& context, const JpegOutput& output = {});
// A BMP; on show (`output.rows`), the rows of `output.band` are read first
// and told of as a JPEG's are.
QImage DecodeBmp(Bytes file, DecodeContext& context, const JpegOutput& output = {});
// The checks DecodeBmp makes before it allocates (481), and the size.
QSize CheckBmp(Bytes file);
// What a JPEG's header says, checked as DecodeJpeg checks it (481, and 7
// when its pixels would not fit in what `context` allows).
struct JpegHeader {
  int width = 0, height = 0;  // as stored, before the EXIF rotation
  int orientation = 1;
  bool cmyk = false, adobe = false;
  QByteArray profile;  // the embedded ICC profile; empty: none (sRGB)
  bool Turned() const { return orientation >= 5; }  // sides swapped upright
};
JpegHeader ReadJpegHeader(Bytes file, DecodeContext& context);
QImage DecodeGif(Bytes file, DecodeContext& context);
// The entry an icon file is shown by: 32 x 32 when present, else the closest.
QImage DecodeIco(Bytes file, DecodeContext& context);

}  // namespace pictavo::pictures
