#include "platform/pictures/picture_kind.h"

#include <cstring>

namespace pictavo::pictures {

PictureKind SniffPictureKind(Bytes head) {
  const uint8_t* p = head.data;
  if (head.Has(0, 2) && p[0] == 'B' && p[1] == 'M') return PictureKind::Bmp;
  if (head.Has(0, 3) && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return PictureKind::Jpeg;
  if (head.Has(0, 6) && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
    return PictureKind::Gif;
  // A zero word, type 1 (icon) or 2 (cursor), then a count: 00 00 01 00 03 00 is an icon file of
  // three images, while a count of zero is refused.
  if (head.Has(0, 6) && Le16(p) == 0 && (Le16(p + 2) == 1 || Le16(p + 2) == 2) && Le16(p + 4) > 0)
    return PictureKind::Ico;
  if (head.Has(0, 4) && Le32(p) == 0x9AC6CDD7u) return PictureKind::Wmf;
  // A metafile without the placeable header starts with its own header:
  // type 1 (memory) or 2 (disk), 9 words long, version 1.0 or 3.0.
  if (head.Has(0, 6) && (Le16(p) == 1 || Le16(p) == 2) && Le16(p + 2) == 9 &&
      (Le16(p + 4) == 0x0100 || Le16(p + 4) == 0x0300))
    return PictureKind::Wmf;
  return PictureKind::Unknown;
}

}  // namespace pictavo::pictures
