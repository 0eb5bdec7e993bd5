#include "platform/pictures/jpeg_region.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>

#include <jpeglib.h>

namespace pictavo::pictures {
namespace {

// Upsampled colour at a crop's edge is made from the edge alone, not from
// the neighbours the whole picture has: the crop is widened by one block
// of the largest kind (16 pixels) and that margin dropped again.
constexpr int kEdge = 16;

// What libjpeg's callbacks reach through client_data. The functions that
// call setjmp hold no object with a destructor, so a longjmp skips nothing.
struct Session {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  bool created = false;
};

void OnError(j_common_ptr info) { std::longjmp(static_cast<Session*>(info->client_data)->jump, 1); }
void OnMessage(j_common_ptr, int) {}

bool Open(Session& session, Bytes file) {
  session.info.err = jpeg_std_error(&session.errors);
  session.errors.error_exit = OnError;
  session.errors.emit_message = OnMessage;
  session.info.client_data = &session;
  if (setjmp(session.jump)) return false;
  jpeg_create_decompress(&session.info);
  session.created = true;
  jpeg_mem_src(&session.info, file.data, static_cast<unsigned long>(file.size));
  jpeg_read_header(&session.info, TRUE);
  return true;
}

// Starts the decode cropped to columns x .. x+w and rows from y; gives the
// crop as libjpeg widened it to whole blocks.
bool Start(Session& session, QRect& crop) {
  if (setjmp(session.jump)) return false;
  session.info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&session.info);
  JDIMENSION x = JDIMENSION(crop.x()), w = JDIMENSION(crop.width());
  jpeg_crop_scanline(&session.info, &x, &w);
  if (crop.y() > 0) jpeg_skip_scanlines(&session.info, JDIMENSION(crop.y()));
  crop = QRect(int(x), crop.y(), int(w), crop.height());
  return true;
}

bool ReadRow(Session& session, uint8_t* row) {
  if (setjmp(session.jump)) return false;
  JSAMPROW rows[1] = {row};
  return jpeg_read_scanlines(&session.info, rows, 1) == 1;
}

struct Closer {
  Session& session;
  ~Closer() {
    if (session.created) jpeg_destroy_decompress(&session.info);
  }
};

}  // namespace

JpegRegion DecodeJpegRegion(Bytes file, QRect wanted) {
  Session session;
  const Closer closer{session};
  if (!Open(session, file)) return {};
  const QRect picture(0, 0, int(session.info.image_width), int(session.info.image_height));
  QRect crop = wanted.adjusted(-kEdge, -kEdge, kEdge, kEdge) & picture;
  const bool plain = session.info.jpeg_color_space != JCS_CMYK && session.info.jpeg_color_space != JCS_YCCK;
  if (crop.isEmpty() || !plain || !Start(session, crop)) return {};
  // Only rows the file has: output_width is the cropped width now.
  QImage image(int(session.info.output_width), crop.height(), QImage::Format_RGB32);
  if (image.isNull() || image.width() != crop.width()) return {};
  for (int y = 0; y < image.height(); ++y)
    if (!ReadRow(session, image.scanLine(y))) return {};
  // The margin goes again, except along the picture's own edges.
  const QRect good = crop.adjusted(crop.left() > 0 ? kEdge : 0, crop.top() > 0 ? kEdge : 0,
                                   crop.right() < picture.right() ? -kEdge : 0,
                                   crop.bottom() < picture.bottom() ? -kEdge : 0);
  if (good == crop) return {std::move(image), crop.topLeft()};
  return {image.copy(good.translated(-crop.topLeft())), good.topLeft()};
}

}  // namespace pictavo::pictures
