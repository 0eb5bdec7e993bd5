#include "platform/pictures/jpeg_split.h"

#include <atomic>
#include <thread>

#include "platform/pictures/background_priority.h"
#include "platform/pictures/mapped_image.h"

namespace pictavo::pictures {
namespace {

// Reads `count` rows into `first` and the rows after it.
bool ReadRows(JpegSession& session, uchar* first, qsizetype stride, int count) {
  for (int i = 0; i < count; ++i) {
    JSAMPROW row[1] = {first + stride * i};
    JDIMENSION got = 0;
    if (!ReadJpegRows(session, row, 1, got) || got != 1) return false;
  }
  return true;
}

// The rows above `split`, from a session of their own; false on a stop,
// which `session` keeps.
bool DecodeTop(JpegSession& session, Bytes file, int split, uchar* bits, qsizetype stride,
               const std::atomic<bool>& stop) {
  if (!OpenJpeg(session, file)) return false;
  session.info.out_color_space = JCS_EXT_BGRX;
  if (!StartJpeg(session)) return false;
  for (int y = 0; y < split && !stop.load(std::memory_order_relaxed); ++y)
    if (!ReadRows(session, bits + stride * y, stride, 1)) return false;
  return true;
}

}  // namespace

void GiveBand(const JpegOutput& output, const QImage& image, int top, int bottom) {
  if (!output.bandDone) return;
  QImage band = ViewOf(image, QRect(0, top, image.width(), bottom - top));
  band.setDevicePixelRatio(output.pixelRatio);
  output.bandDone(std::move(band), top);
}

int JpegSplitRow(JpegSession& session, int wanted) {
  jpeg_decompress_struct& info = session.info;
  if (jpeg_has_multiple_scans(&info) || info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
    return 0;
  return wanted > 0 && wanted < int(info.output_height) ? wanted : 0;
}

void DecodeJpegInTwo(JpegSession& session, Bytes file, int split, const QImage& image, uchar* bits,
                     const JpegOutput& output) {
  const jpeg_decompress_struct& info = session.info;
  const int height = int(info.output_height);
  const qsizetype stride = image.bytesPerLine();
  // The rows above, beside: below the windows' thread, which paints the
  // rows from the split as soon as they are there.
  JpegSession top(*session.context);
  std::atomic<bool> stop{false};
  bool topDone = false;
  std::thread beside([&] {
    LowerThisThreadsPriority();
    FaultInPages(bits + stride * split, size_t(stride) * size_t(height - split), stop);
    topDone = DecodeTop(top, file, split, bits, stride, stop);
  });
  struct Joined {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~Joined() {
      stop = true;  // only on the way out of a stop here: the rows above are wanted otherwise
      if (thread.joinable()) thread.join();
    }
  } joined{stop, beside};

  // libjpeg decodes the rows the upsampling of the next one needs, so the
  // rows after the skip are those of a decode from the top.
  if (!SkipJpegRows(session, JDIMENSION(split))) RaiseJpegStop(session);
  for (int y = split; y < height; ++y) {
    if (!ReadRows(session, bits + stride * y, stride, 1)) RaiseJpegStop(session);
    if (y + 1 == output.bandRows) GiveBand(output, image, split, y + 1);
  }
  beside.join();
  if (!topDone) RaiseJpegStop(top);
}

}  // namespace pictavo::pictures
