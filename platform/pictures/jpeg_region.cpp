#include "platform/pictures/jpeg_region.h"

#include "platform/pictures/jpeg_session.h"

namespace pictavo::pictures {
namespace {

// Upsampled colour at a crop's edge is made from the edge alone, not from
// the neighbours the whole picture has: the crop is widened by one block
// of the largest kind (16 pixels) and that margin dropped again.
constexpr int kEdge = 16;

// Starts the decode cropped to columns x .. x+w and rows from y; gives the
// crop as libjpeg widened it to whole blocks.
bool StartCropped(JpegSession& session, QRect& crop) {
  if (setjmp(session.jump)) return false;
  session.info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&session.info);
  JDIMENSION x = JDIMENSION(crop.x()), w = JDIMENSION(crop.width());
  jpeg_crop_scanline(&session.info, &x, &w);
  if (crop.y() > 0) jpeg_skip_scanlines(&session.info, JDIMENSION(crop.y()));
  crop = QRect(int(x), crop.y(), int(w), crop.height());
  return true;
}

}  // namespace

JpegRegion DecodeJpegRegion(Bytes file, QRect wanted, const DecodeContext& context) {
  QImage buffer;
  return DecodeJpegRegion(file, wanted, buffer, context);
}

JpegRegion DecodeJpegRegion(Bytes file, QRect wanted, QImage& buffer, const DecodeContext& context) {
  JpegSession session(context);
  if (!OpenJpeg(session, file)) return {};
  const QRect picture(0, 0, int(session.info.image_width), int(session.info.image_height));
  QRect crop = wanted.adjusted(-kEdge, -kEdge, kEdge, kEdge) & picture;
  const bool plain = session.info.jpeg_color_space != JCS_CMYK && session.info.jpeg_color_space != JCS_YCCK;
  if (crop.isEmpty() || !plain || !StartCropped(session, crop)) return {};
  // Only rows the file has: output_width is the cropped width now.
  const QSize size(int(session.info.output_width), crop.height());
  if (!WritableAgain(buffer, size)) buffer = QImage(size, QImage::Format_RGB32);
  if (buffer.isNull() || buffer.width() != crop.width()) return {};
  for (int y = 0; y < buffer.height(); ++y) {
    JSAMPROW row[1] = {buffer.scanLine(y)};
    JDIMENSION got = 0;
    if (!ReadJpegRows(session, row, 1, got) || got != 1) return {};
  }
  // The margin goes again, except along the picture's own edges.
  const QRect good = crop.adjusted(crop.left() > 0 ? kEdge : 0, crop.top() > 0 ? kEdge : 0,
                                   crop.right() < picture.right() ? -kEdge : 0,
                                   crop.bottom() < picture.bottom() ? -kEdge : 0);
  return {ViewOf(buffer, good.translated(-crop.topLeft())), good.topLeft()};
}

}  // namespace pictavo::pictures
