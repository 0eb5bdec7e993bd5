#pragma once
// The few JPEG header facts TurboJPEG does not give us: the EXIF
// orientation and whether an Adobe marker says CMYK is stored inverted.
#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct JpegMarkers {
  int orientation = 1;  // EXIF 1..8; 1 when absent or unreadable
  bool adobe = false;   // an APP14 "Adobe" segment is present
};

JpegMarkers ReadJpegMarkers(Bytes file);

}  // namespace pictavo::pictures
