/*
 * Finds where a metafile's records begin and how large its picture is. A placeable header, when
 * present, gives the bounds and units per inch directly; otherwise the records are walked up to
 * the first usable window extent, which is read as twips. Either way the size in twips is worked
 * out last, and a file that yields no size is refused, so callers can divide by the rectangle's
 * width and height.
 */
#include "platform/pictures/wmf_frame.h"

#include <cmath>

namespace pictavo::pictures {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableSize = 22;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;

}  // namespace

MetafileFrame ReadMetafileFrame(Bytes file) {
  MetafileFrame frame;
  size_t header = 0;
  bool placeable = false;
  if (file.Has(0, 4) && file.U32(0) == kPlaceableKey) {
    file.Need(0, kPlaceableSize, "short placeable header");
    placeable = true;
    const int left = Le16s(file.data + 6), top = Le16s(file.data + 8);
    const int right = Le16s(file.data + 10), bottom = Le16s(file.data + 12);
    const int inch = file.U16(14);
    if (inch == 0) RefuseBroken("metafile without units per inch");
    if (right == left || bottom == top) RefuseBroken("empty metafile bounds");
    // Bounds may be stored mirrored. Taking the smaller corner and absolute lengths keeps width
    // and height positive.
    frame.logical = QRectF(std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
    frame.unitsPerInch = inch;
    header = kPlaceableSize;
  }
  file.Need(header, 18, "short metafile header");
  const uint16_t type = file.U16(header);
  const uint16_t headerWords = file.U16(header + 2);
  if ((type != 1 && type != 2) || headerWords < 9) RefuseBroken("bad metafile header");
  frame.objectCount = file.U16(header + 10);
  // The header gives its own length in words, so longer headers are skipped whole.
  frame.recordsOffset = header + size_t(headerWords) * 2;
  if (frame.recordsOffset > file.size) RefuseBroken("metafile header past the end");

  if (!placeable) {
    // No placeable header: the first window extent, at 1440 units per inch.
    bool haveExt = false;
    double orgX = 0, orgY = 0;
    for (size_t at = frame.recordsOffset; file.Has(at, 6) && !haveExt;) {
      const uint32_t words = file.U32(at);
      const uint16_t function = file.U16(at + 4);
      // Sizes below three words would stall or misalign the walk, so it ends there, as it does at
      // a record that overruns the file.
      if (words < 3 || !file.Has(at, size_t(words) * 2) || function == 0) break;
      if ((function == kSetWindowOrg || function == kSetWindowExt) && words >= 5) {
        const double y = Le16s(file.data + at + 6), x = Le16s(file.data + at + 8);
        if (function == kSetWindowOrg) {
          orgX = x;
          orgY = y;
        } else if (x != 0 && y != 0) {
          // A negative extent reaches left or up from the origin: origin 100 with extent -40
          // covers 60 to 100.
          frame.logical = QRectF(std::min(orgX, orgX + x), std::min(orgY, orgY + y), std::abs(x), std::abs(y));
          haveExt = true;
        }
      }
      at += size_t(words) * 2;
    }
    if (!haveExt) RefuseBroken("metafile without placeable header or window extent");
    frame.unitsPerInch = 1440;
  }
  frame.widthTwips = frame.logical.width() * 1440.0 / frame.unitsPerInch;
  frame.heightTwips = frame.logical.height() * 1440.0 / frame.unitsPerInch;
  return frame;
}

}  // namespace pictavo::pictures
