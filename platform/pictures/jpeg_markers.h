#pragma once
// The few JPEG header facts TurboJPEG does not give us: the EXIF
// orientation, whether an Adobe marker says CMYK is stored inverted, and
// the embedded colour profile.
#include <QByteArray>

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

struct JpegMarkers {
  int orientation = 1;  // EXIF 1..8; 1 when absent or unreadable
  bool adobe = false;   // an APP14 "Adobe" segment is present
  // The ICC profile of the APP2 "ICC_PROFILE" chunks, joined in their
  // order; empty unless every chunk from 1 to their count is there once.
  QByteArray profile;
};

JpegMarkers ReadJpegMarkers(Bytes file);

}  // namespace pictavo::pictures
