#pragma once
// Device-independent bitmaps: the pixel part of BMP files, icons and the
// bitmaps inside metafiles share this one decoder.
#include <QImage>
#include <functional>
#include <optional>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct DibOptions {
  // Where the pixel bits start, counted from the header; when absent they
  // follow the header, its masks and its palette (a "packed" DIB).
  std::optional<size_t> bitsOffset;
  // Icon entries: the header's height covers the colour image and the AND
  // mask below it, and a 32-bit entry carries its alpha in the fourth byte.
  bool iconMasks = false;
  // Rows of the picture (top-down) read first, for a bitmap on show; once
  // they are there `firstRowsDone` is told, and false from it stops the
  // decode (a null image). Read straight from the file, they are a copy.
  QRect firstRows;
  std::function<bool(const QImage& image, QRect rows)> firstRowsDone;
};

// Decodes the DIB at the start of `dib` to ARGB32 (not yet finished; callers
// pass it through FinishImage). Raises 481 for anything malformed or short,
// 7 beyond the context's memory.
QImage DecodeDib(Bytes dib, const DibOptions& options, DecodeContext& context);
// The checks DecodeDib makes before it allocates (481), and the size.
QSize CheckDib(Bytes dib, const DibOptions& options);

}  // namespace pictavo::pictures
