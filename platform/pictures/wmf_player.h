#pragma once
// Windows metafiles, drawn by our own player over QPainter.
#include <QImage>
#include <chrono>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct RenderedMetafile {
  QImage image;  // premultiplied ARGB32 or RGB32, at most 4096 pixels a side
  double widthTwips = 0;
  double heightTwips = 0;
};

// The size comes from the placeable header (bounding box, units per inch)
// or, without one, the window extent at 1440 units per inch; a metafile
// with neither is refused (481). Playback stops, keeping what is drawn,
// once its estimated work or `timeLimit` on the clock is spent.
RenderedMetafile RenderMetafile(Bytes file, double twipsPerPixel, DecodeContext& context,
                                std::chrono::nanoseconds timeLimit = std::chrono::seconds(1));

}  // namespace pictavo::pictures
