#pragma once
// Windows metafiles, drawn by our own player over QPainter.
#include <QImage>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct RenderedMetafile {
  QImage image;  // premultiplied ARGB32 or RGB32, at most 4096 pixels a side
  double widthTwips = 0;
  double heightTwips = 0;
};

// The size comes from the placeable header (bounding box, units per inch)
// or, without one, the window extent at 1440 units per inch; a metafile
// with neither is refused (481).
RenderedMetafile RenderMetafile(Bytes file, double twipsPerPixel, DecodeContext& context);

}  // namespace pictavo::pictures
