#include "platform/pictures/jpeg_split.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/pictures/background_priority.h"
#include "platform/pictures/mapped_image.h"

namespace pictavo::pictures {
namespace {

// Reads the next row into `row`.
bool ReadRow(JpegSession& session, uchar* row) {
  JSAMPROW rows[1] = {row};
  JDIMENSION got = 0;
  return ReadJpegRows(session, rows, 1, got) && got == 1;
}

// Reads the rows from `from` to `to` (excluded) into their places in
// `bits`, until a `stop`; false on a stop of the session's.
bool ReadRowsUntilStop(JpegSession& session, uchar* bits, qsizetype stride, int from, int to,
                       const std::atomic<bool>& stop) {
  for (int y = from; y < to && !stop.load(std::memory_order_relaxed); ++y)
    if (!ReadRow(session, bits + stride * y)) return false;
  return true;
}

// The rows above `split` and those from `handOver` down, from a session of
// its own that skips the rows between; false on a stop, which `session`
// keeps.
bool DecodeAboveAndBelow(JpegSession& session, Bytes file, int split, int handOver, uchar* bits, qsizetype stride,
                         const std::atomic<bool>& stop) {
  if (!OpenJpeg(session, file)) return false;
  session.info.out_color_space = JCS_EXT_BGRX;
  if (!StartJpeg(session)) return false;
  const int height = int(session.info.output_height);
  if (!ReadRowsUntilStop(session, bits, stride, 0, split, stop)) return false;
  if (handOver >= height || stop.load(std::memory_order_relaxed)) return true;
  return SkipJpegRows(session, JDIMENSION(handOver - split)) &&
         ReadRowsUntilStop(session, bits, stride, handOver, height, stop);
}

// Where the thread beside takes over the rows below the band, so that both
// end together. Skipping a row of a photograph costs about three quarters
// of decoding it (the reading of its coded data, which the skip still
// does): this thread skips `split` rows and writes the band and `d` rows
// after it; the thread beside writes the rest, skipping the band and those
// `d`. Equal when d = (4 * below + split - band) / 5. Fresh pages cost the
// thread beside about half a row's decode each to fault in, which is more
// than these rows save: it takes none of them then.
int HandOverRow(int split, int bandEnd, int height, bool freshPages) {
  if (freshPages) return height;
  const int band = bandEnd - split, below = height - bandEnd;
  return bandEnd + std::clamp((4 * below + split - band) / 5, 0, below);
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
                     bool freshPages, const JpegOutput& output) {
  const jpeg_decompress_struct& info = session.info;
  const int height = int(info.output_height);
  const qsizetype stride = image.bytesPerLine();
  const int handOver = HandOverRow(split, std::clamp(output.bandRows, split, height), height, freshPages);
  // The rest, beside: below the windows' thread, which paints the rows from
  // the split as soon as they are there.
  JpegSession other(*session.context);
  std::atomic<bool> stop{false};
  bool otherDone = false;
  std::thread beside([&] {
    LowerThisThreadsPriority();
    FaultInPages(bits + stride * split, size_t(stride) * size_t(handOver - split), stop);
    otherDone = DecodeAboveAndBelow(other, file, split, handOver, bits, stride, stop);
  });
  struct Joined {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~Joined() {
      stop = true;  // only on the way out of a stop here: the other rows are wanted otherwise
      if (thread.joinable()) thread.join();
    }
  } joined{stop, beside};

  // libjpeg decodes the rows the upsampling of the next one needs, so the
  // rows after a skip are those of a decode from the top.
  if (!SkipJpegRows(session, JDIMENSION(split))) RaiseJpegStop(session);
  for (int y = split; y < handOver; ++y) {
    if (!ReadRow(session, bits + stride * y)) RaiseJpegStop(session);
    if (y + 1 == output.bandRows) GiveBand(output, image, split, y + 1);
  }
  beside.join();
  if (!otherDone) RaiseJpegStop(other);
}

}  // namespace pictavo::pictures
