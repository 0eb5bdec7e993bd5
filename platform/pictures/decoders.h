#pragma once
// One entry point per picture kind. Each takes the whole file's bytes and
// returns the pixels to paint (RGB32 or premultiplied ARGB32), raising 481
// for broken input, 7 for pictures beyond the memory `context` allows and
// 18 when the context calls the decode off.
#include <QImage>
#include <functional>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

QImage DecodeBmp(Bytes file, DecodeContext& context);
// How a JPEG's whole is written, for a picture on show: the image carries
// `pixelRatio` from the start, and once the rows above `bandRows` of an
// upright picture are in it, `bandDone` is given a view of them to paint
// while the rest is decoded (the rest is written through pointers taken
// before, so sharing the image copies nothing).
struct JpegOutput {
  double pixelRatio = 1.0;
  int bandRows = 0;  // 0: no band
  std::function<void(QImage band, int top)> bandDone;  // the band's first row is the picture's `top`
  // The rows above this one decoded at once with the rest, on a thread of
  // their own (jpeg_split.h), where the file allows; the band then starts
  // there. 0: from the top (with a band, the image's pages faulted in on a
  // thread beside).
  int splitAt = 0;
  // Decoded into this when nobody else holds it and it has the size (its
  // pages are there already: a photograph's first touch costs a third of
  // its decode); else a new image is left in it. None: a new image.
  QImage* buffer = nullptr;
};
QImage DecodeJpeg(Bytes file, DecodeContext& context, const JpegOutput& output = {});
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
