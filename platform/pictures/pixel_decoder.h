#pragma once
// Decodes the pixels of JPEG photographs on worker threads, after their
// header has been read at the load: first the part of the picture the
// screen shows (its centre, as the viewer opens a large picture), on
// workers of their own so that it never waits behind a whole decode, then
// the whole picture. The picture on show, when nothing of it has started,
// is decoded whole in one pass that paints the part on screen on the way.
// The picture shown last goes first; pictures loaded ahead follow in the
// order they were loaded. A picture nobody holds any more
// (replaced before it could be painted, dropped by the store) is not
// decoded, and its decode running is called off.
//
// Nothing else runs until that part is on the screen, as its painter
// reports (`PendingPixels::ReportOnScreen`), or a short while has passed
// (a window out of sight never paints): work started beside the paint
// took the processor from the windows' thread and the display server,
// and put off the picture on the screen by up to 20 ms, measured.
#include <QByteArray>
#include <QSize>
#include <atomic>
#include <chrono>
#include <memory>

#include "platform/pictures/pending_pixels.h"

namespace pictavo::pictures {

class PixelDecoder {
 public:
  // wholeWorkers: whole pictures decoded at once; each holds its pixels
  // until done, so they count in the memory the viewer takes.
  // onScreenWaitAtMost: how long the work held back for the part on screen
  // waits for the report that it is painted.
  explicit PixelDecoder(int wholeWorkers = 1,
                        std::chrono::milliseconds onScreenWaitAtMost = std::chrono::milliseconds(50));
  // Calls off the whole decodes running (they stop within milliseconds) and
  // waits for them; those not started end as broken.
  ~PixelDecoder();
  PixelDecoder(const PixelDecoder&) = delete;
  PixelDecoder& operator=(const PixelDecoder&) = delete;

  // The screen's size in pixels (empty: decode only the whole).
  void SetVisibleSize(QSize size);
  // The pixels of a JPEG of `size` (as stored, before any EXIF rotation)
  // whose header is good; `plain`: no rotation, no CMYK, so that a part of
  // it can be decoded alone. The images carry `pixelRatio` for painting.
  // `shown`: the picture is the one to show, as if prioritised at once, so
  // that no decode ahead starts in between.
  std::shared_ptr<PendingPixels> Submit(QByteArray file, QSize size, bool plain, double pixelRatio = 1.0,
                                        bool shown = false);
  // Returns once the part on screen of the picture on show is on the
  // screen (or none is to come), or `cancelled` is set.
  void WaitForShownPart(const std::atomic<bool>& cancelled);
  // Memory of a file whose pixels are all decoded, for the next file to be
  // read into (empty when there is none): its pages are already there.
  QByteArray TakeSpareFileMemory();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace pictavo::pictures
