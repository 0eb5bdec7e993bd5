#pragma once
// One entry point per picture kind. Each takes the whole file's bytes and
// returns the pixels to paint (RGB32 or premultiplied ARGB32), raising 481
// for broken input and 7 for pictures beyond memory.
#include <QImage>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

QImage DecodeBmp(Bytes file);
QImage DecodeJpeg(Bytes file);
QImage DecodeGif(Bytes file);
// The entry an icon file is shown by: 32 x 32 when present, else the closest.
QImage DecodeIco(Bytes file);

}  // namespace pictavo::pictures
