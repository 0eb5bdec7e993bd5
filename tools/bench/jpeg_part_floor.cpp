/*
 * Times one libjpeg decode of the middle of a picture held in memory, from setting up the
 * decompressor to destroying it, writing the rows straight into the caller's image.
 */
#include "tools/bench/jpeg_part_floor.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <QRect>
#include <chrono>
#include <stdexcept>

namespace pictavo::bench {
namespace {

[[noreturn]] void Refuse(j_common_ptr) { throw std::runtime_error("the floor's JPEG decode failed"); }

}  // namespace

double PartDecodeMilliseconds(const QByteArray& file, QSize screen, QImage& buffer) {
  const auto start = std::chrono::steady_clock::now();
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = Refuse;  // our own sample files: a throw through libjpeg never happens in practice
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()), (unsigned long)file.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  // A 1920 x 1080 screen on a 6000 x 4000 picture gives a part at x 2040, y 1460; a smaller
  // picture is taken whole.
  QRect part(QPoint(), screen.boundedTo(QSize(int(info.output_width), int(info.output_height))));
  part.moveCenter(QRect(0, 0, int(info.output_width), int(info.output_height)).center());
  JDIMENSION left = JDIMENSION(part.x()), width = JDIMENSION(part.width());
  // Moves left down to a block boundary and widens width to match, so the buffer is sized only
  // after this call.
  jpeg_crop_scanline(&info, &left, &width);
  if (buffer.width() != int(width) || buffer.height() != part.height())
    buffer = QImage(int(width), part.height(), QImage::Format_RGB32);
  jpeg_skip_scanlines(&info, JDIMENSION(part.y()));
  for (int y = 0; y < part.height(); ++y) {
    JSAMPROW row = buffer.scanLine(y);
    jpeg_read_scanlines(&info, &row, 1);
  }
  // Rows below the part stay unread, which jpeg_finish_decompress would treat as an error.
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace pictavo::bench
