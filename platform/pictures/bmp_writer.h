#pragma once
// Encoding pixels as a Windows BMP file.
#include <QByteArray>
#include <QImage>

namespace pictavo::pictures {

// 24 bits for an opaque image; 32 bits with an alpha bit field (a V4
// header) when any pixel is transparent. Pixels in sRGB: an image that
// carries the display's colour space is converted back.
QByteArray EncodeBmp(const QImage& image);

}  // namespace pictavo::pictures
