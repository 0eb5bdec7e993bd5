#pragma once
// Device-independent bitmaps: the pixel part of BMP files, icons and the
// bitmaps inside metafiles share this one decoder.
#include <QImage>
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
};

// Decodes the DIB at the start of `dib` to ARGB32 (not yet finished; callers
// pass it through FinishImage). Raises 481 for anything malformed or short,
// 7 beyond the context's memory.
QImage DecodeDib(Bytes dib, const DibOptions& options, DecodeContext& context);

}  // namespace pictavo::pictures
