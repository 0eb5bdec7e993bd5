#pragma once
// One entry point per picture kind. Each takes the whole file's bytes and
// returns the pixels to paint (RGB32 or premultiplied ARGB32), raising 481
// for broken input, 7 for pictures beyond the memory `context` allows and
// 18 when the context calls the decode off.
#include <QImage>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

QImage DecodeBmp(Bytes file, DecodeContext& context);
QImage DecodeJpeg(Bytes file, DecodeContext& context);
// What a JPEG's header says, checked as DecodeJpeg checks it (481, and 7
// when its pixels would not fit in what `context` allows).
struct JpegHeader {
  int width = 0, height = 0;  // as stored, before the EXIF rotation
  int orientation = 1;
  bool cmyk = false, adobe = false;
  bool Turned() const { return orientation >= 5; }  // sides swapped upright
};
JpegHeader ReadJpegHeader(Bytes file, DecodeContext& context);
QImage DecodeGif(Bytes file, DecodeContext& context);
// The entry an icon file is shown by: 32 x 32 when present, else the closest.
QImage DecodeIco(Bytes file, DecodeContext& context);

}  // namespace pictavo::pictures
