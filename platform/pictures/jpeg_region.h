#pragma once
// Decodes one rectangle of a JPEG (rows skipped above it, columns cropped
// either side), far quicker than the whole when the screen shows a small
// part of a large photograph. For the plain case only: no EXIF rotation, no
// CMYK (those wait for the whole).
#include <QImage>
#include <QRect>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct JpegRegion {
  QImage image;  // Format_RGB32; null when the region could not be decoded
  QPoint at;     // where it lies in the picture (the crop widens to whole blocks)
};

// `wanted` in the picture's pixels. Never raises: a fault, too many scans or
// the decode called off (`context`; by default it never is) give a null
// image, and the whole decode says what is wrong. `buffer`: the rows are
// decoded into it when nothing else holds it and it has the size needed,
// else into a new one left there for the next decode (fresh memory costs a
// page fault every 4 KiB, a tenth of the decode). The image given refers
// into it.
JpegRegion DecodeJpegRegion(Bytes file, QRect wanted, QImage& buffer, const DecodeContext& context = DecodeContext());
JpegRegion DecodeJpegRegion(Bytes file, QRect wanted, const DecodeContext& context = DecodeContext());

}  // namespace pictavo::pictures
