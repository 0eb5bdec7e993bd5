// JPEG through libjpeg(-turbo)'s own interface rather than TurboJPEG's:
// Debian 12's TurboJPEG (2.1) can only limit progressive scans to a fixed
// 500, and decodes a whole picture in one call that cannot be called off,
// nor rotated as it is written. Here a progress hook (jpeg_session.h) counts the scans and
// checks the cancel flag at every row, and rows are placed upright as they
// come, so an EXIF rotation needs no second copy of the picture.
#include <cstring>
#include <optional>
#include <vector>

#include "platform/pictures/colour_profile.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_markers.h"
#include "platform/pictures/jpeg_session.h"
#include "platform/pictures/mapped_image.h"
#include "platform/pictures/decode_support.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

// CMYK comes out of libjpeg as stored; Adobe's writers store it inverted.
void CmykToRgbInPlace(uint8_t* row, int width, bool inverted) {
  QRgb* out = reinterpret_cast<QRgb*>(row);
  for (int x = 0; x < width; ++x, row += 4) {
    int c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
    out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// Where the stored pixel (x, y) of a width x height picture lands once the
// EXIF orientation has stood it upright.
QPoint Upright(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {height - 1 - y, x};
    case 7: return {height - 1 - y, width - 1 - x};
    case 8: return {y, width - 1 - x};
    default: return {x, y};
  }
}

// Copies `count` decoded rows, the first being stored row `y`, to where the
// orientation puts them: a step along a stored row, or across rows, is a
// fixed step in the image. Turned pictures go column by column, a strip's
// column side by side in one row of the image, each such row on a page of
// its own: its line is asked for well ahead (24 MP: the band 10 ms sooner).
void PlaceStrip(const JSAMPROW* rows, int count, int y, int orientation, int width, int height, uchar* bits,
                qsizetype stride) {
  const auto offset = [&](int x, int row) {
    const QPoint at = Upright(orientation, x, row, width, height);
    return at.y() * (stride / 4) + at.x();
  };
  const qsizetype first = offset(0, y), along = offset(1, y) - first, across = offset(0, y + 1) - first;
  QRgb* const out = reinterpret_cast<QRgb*>(bits) + first;
  const auto in = [rows](int i) { return reinterpret_cast<const QRgb*>(rows[i]); };
  if (orientation >= 5) {
    constexpr int kAhead = 64;
    for (int x = 0; x < width; ++x) {
      __builtin_prefetch(out + std::min(x + kAhead, width - 1) * along, 1);
      for (int i = 0; i < count; ++i) out[x * along + i * across] = in(i)[x];
    }
  } else {
    for (int i = 0; i < count; ++i)
      for (int x = 0; x < width; ++x) out[x * along + i * across] = in(i)[x];
  }
}

// The blocks of every component, each 64 coefficients of 2 bytes, that
// libjpeg holds for the whole picture when it has several scans.
uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
  if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info))) return 0;
  uint64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    // Rounded up to whole MCUs, as libjpeg allocates them.
    const uint64_t wide = uint64_t(component.width_in_blocks) + component.h_samp_factor;
    const uint64_t high = uint64_t(component.height_in_blocks) + component.v_samp_factor;
    bytes += wide * high * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}


// The checks of a header that was read: sides, and scan data enough for them.
JpegHeader CheckHeader(const jpeg_decompress_struct& info, Bytes file) {
  JpegHeader header;
  header.width = int(info.image_width);
  header.height = int(info.image_height);
  CheckSides(header.width, header.height);
  // Even a flat grey picture spends a bit per 8 x 8 block of its first scan,
  // so a header claiming more blocks than the scan data has bits is a
  // forgery, not a photograph. (Arithmetic coding can go below a bit.)
  const uint64_t blocks = ((uint64_t(header.width) + 7) / 8) * ((uint64_t(header.height) + 7) / 8);
  if (!info.arith_code && blocks > uint64_t(info.src->bytes_in_buffer) * 8 + 16384)
    RefuseBroken("JPEG scan data too short for the claimed size");
  header.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const JpegMarkers markers = ReadJpegMarkers(file);
  header.orientation = markers.orientation;
  header.adobe = markers.adobe;
  header.profile = markers.profile;
  return header;
}

}  // namespace

JpegHeader ReadJpegHeader(Bytes file, DecodeContext& context) {
  JpegSession session(context);
  if (!OpenJpeg(session, file)) RaiseJpegStop(session);
  const JpegHeader header = CheckHeader(session.info, file);
  // The pixels must fit in what one picture may take, as the decode finds.
  const ScopedTake pixels(context, uint64_t(header.width) * uint64_t(header.height) * 4, "JPEG pixels");
  return header;
}

namespace {

// The upright rectangle that the stored rows above `storedRows` fill.
QRect WrittenPart(int orientation, int storedRows, int width, int height) {
  if (storedRows <= 0) return {};
  const QPoint a = Upright(orientation, 0, 0, width, height);
  const QPoint b = Upright(orientation, width - 1, storedRows - 1, width, height);
  return QRect(a, b).normalized();
}

// The display's colours for the rows of one pass, the part on screen
// first: the rows above it and the sides of its own rows wait until the
// rows below it are out, so that its first frame pays for the screen's
// pixels only (24 MP: the rows down to a 1080-row band's end are 15 MP,
// its screen's part 2). Rows stored as they stand (upright) only.
class ScreenColoursFirst {
 public:
  // `bits` and `stride` are the image's, taken before it was shared (its
  // bits() then would copy it).
  ScreenColoursFirst(const ColourConversion& colours, QRect screen, QSize size, uchar* bits, qsizetype stride)
      : colours_(colours), screen_(colours.Needed() ? screen & QRect(QPoint(), size) : QRect()),
        width_(size.width()), bits_(bits), stride_(stride), waiting_(!screen_.isEmpty()) {}

  // Stored row `y`, just decoded.
  void Row(uint8_t* row, int y) const {
    auto* pixels = reinterpret_cast<uint32_t*>(row);
    if (!waiting_ || y > screen_.bottom()) return colours_.ConvertRow(pixels, width_);
    if (y >= screen_.top()) colours_.ConvertRow(pixels + screen_.left(), screen_.width());
  }
  // The rows above `rows` are out: once they pass the screen's, the rest of them.
  void Out(int rows) {
    if (!waiting_ || rows <= screen_.bottom()) return;
    waiting_ = false;
    const int right = screen_.right() + 1;
    for (int y = 0; y <= screen_.bottom(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits_ + stride_ * y);
      if (y < screen_.top()) {
        colours_.ConvertRow(row, width_);
      } else {
        colours_.ConvertRow(row, screen_.left());
        colours_.ConvertRow(row + right, width_ - right);
      }
    }
  }

 private:
  const ColourConversion& colours_;
  const QRect screen_;
  const int width_;
  uchar* const bits_;
  const qsizetype stride_;
  bool waiting_;
};

// Where decoded rows are finished before anyone may see them: colours
// converted (to RGB, then to the display's), rows placed upright. Called
// once for each batch of rows.
void FinishRows(const JpegHeader& header, const ScreenColoursFirst& colours, JSAMPROW* rows, int count, int y,
                uchar* bits, qsizetype stride) {
  if (header.cmyk)
    for (int i = 0; i < count; ++i) CmykToRgbInPlace(rows[i], header.width, header.adobe);
  for (int i = 0; i < count; ++i) colours.Row(rows[i], y + i);
  if (header.orientation != 1)
    PlaceStrip(rows, count, y, header.orientation, header.width, header.height, bits, stride);
}

// One pass over every row, from the top, into `image`; false when the
// output's hook stopped it. Upright pictures are written in place; the
// others through a strip of rows placed where the orientation puts them.
bool ReadPass(JpegSession& session, const JpegHeader& header, const ColourConversion& colours, QImage& image,
              uchar* bits, DecodeContext& context, const JpegOutput& output, bool coarse) {
  const int width = header.width, height = header.height;
  const qsizetype stride = image.bytesPerLine();
  // A batch of rows between looks at the hook: a band is out within a
  // millisecond of its last row.
  constexpr int kBatch = 16;
  const int stripRows = header.orientation == 1 ? 0 : kBatch;
  const ScopedTake strip(context, uint64_t(width) * 4 * stripRows, "JPEG strip");
  std::vector<uint8_t> buffer(size_t(width) * 4 * size_t(stripRows));
  JSAMPROW rows[kBatch];
  ScreenColoursFirst screenFirst(colours, header.orientation == 1 ? output.band : QRect(), image.size(), bits, stride);
  for (int y = 0; y < height;) {
    const int count = std::min(kBatch, height - y);
    for (int i = 0; i < count; ++i)
      rows[i] = stripRows ? buffer.data() + size_t(i) * size_t(width) * 4 : bits + stride * (y + i);
    for (int done = 0; done < count;) {
      JDIMENSION got = 0;
      if (!ReadJpegRows(session, rows + done, JDIMENSION(count - done), got)) RaiseJpegStop(session);
      if (got == 0) RefuseBroken("JPEG rows missing");
      done += int(got);
    }
    FinishRows(header, screenFirst, rows, count, y, bits, stride);
    y += count;
    if (output.rows && !output.rows({image, WrittenPart(header.orientation, y, width, height), coarse}))
      return false;
    screenFirst.Out(y);
  }
  return true;
}

}  // namespace

QImage DecodeJpeg(Bytes file, DecodeContext& context, const JpegOutput& output) {
  JpegSession session(context);
  if (!OpenJpeg(session, file)) RaiseJpegStop(session);
  jpeg_decompress_struct& info = session.info;
  const JpegHeader header = CheckHeader(info, file);
  const int width = header.width, height = header.height;
  info.out_color_space = header.cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  const QSize upright = header.Turned() ? QSize(height, width) : QSize(width, height);
  QImage image = NewImage(upright.width(), upright.height(), QImage::Format_RGB32, context);
  image.setDevicePixelRatio(output.pixelRatio);
  const ColourConversion colours(header.profile, context.Colours());
  colours.MarkDisplayColours(image);
  // Taken while nobody else holds the image: written through these, it is
  // never copied once a part of it is out for painting.
  uchar* const bits = image.bits();
  const ScopedTake coefficients(context, CoefficientBytes(info), "JPEG coefficients");
  // A progressive file on show is painted as its scans come: the first
  // pass from the first scan, coarse, then the whole over it.
  const bool passes = output.rows && output.onShow && jpeg_has_multiple_scans(&info);
  info.buffered_image = passes ? TRUE : FALSE;
  if (!TakeJpegStep(session, JpegStep::Start)) RaiseJpegStop(session);
  if (int(info.output_width) != width || int(info.output_height) != height || info.output_components != 4)
    RefuseBroken("unexpected JPEG output");
  // A fresh image's pages cost about half its decode to fault in: a
  // processor beside does it ahead of the rows, in the order they land.
  std::optional<PagesFaultedAhead> faulting;
  if (output.onShow) faulting.emplace(image, header.orientation);
  if (!passes) return ReadPass(session, header, colours, image, bits, context, output, false) ? image : QImage();
  if (!ReadJpegScans(session, false) || !TakeJpegStep(session, JpegStep::StartPass)) RaiseJpegStop(session);
  if (!ReadPass(session, header, colours, image, bits, context, output, true)) return {};
  // The refined rows are written over the coarse ones in place: a paint
  // meanwhile shows some of each, never a blank.
  if (!TakeJpegStep(session, JpegStep::FinishPass) || !ReadJpegScans(session, true) ||
      !TakeJpegStep(session, JpegStep::StartPass))
    RaiseJpegStop(session);
  if (!ReadPass(session, header, colours, image, bits, context, output, false)) return {};
  if (!TakeJpegStep(session, JpegStep::FinishPass)) RaiseJpegStop(session);
  return image;
}

}  // namespace pictavo::pictures
