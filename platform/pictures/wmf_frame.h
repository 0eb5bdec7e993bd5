#pragma once
// Where a metafile's records start and what rectangle of its logical
// space makes up the picture.
#include <QRectF>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct MetafileFrame {
  size_t recordsOffset = 0;   // first record, after the headers
  int objectCount = 0;        // object table size the header asks for
  QRectF logical;             // the picture's rectangle in logical units
  double unitsPerInch = 1440;
  double widthTwips = 0;
  double heightTwips = 0;
};

// Raises 481 when the headers are broken or no size can be found.
MetafileFrame ReadMetafileFrame(Bytes file);

}  // namespace pictavo::pictures
