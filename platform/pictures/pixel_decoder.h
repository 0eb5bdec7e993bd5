#pragma once
// Decodes the pixels of JPEG photographs on worker threads, after their
// header has been read at the load: first the part of the picture the
// screen shows (its centre, as the viewer opens a large picture), on
// workers of their own so that it never waits behind a whole decode, then
// the whole picture. The picture shown last goes first; pictures loaded ahead
// follow in the order they were loaded. A picture nobody holds any more
// (replaced before it could be painted, dropped by the store) is not
// decoded, and its decode running is called off.
#include <QByteArray>
#include <QSize>
#include <atomic>
#include <memory>

#include "platform/pictures/pending_pixels.h"

namespace pictavo::pictures {

class PixelDecoder {
 public:
  // wholeWorkers: whole pictures decoded at once; each holds its pixels
  // until done, so they count in the memory the viewer takes.
  explicit PixelDecoder(int wholeWorkers = 1);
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
  // Returns once the part on screen of the picture on show is there (or
  // none is to come), or `cancelled` is set.
  void WaitForShownPart(const std::atomic<bool>& cancelled);
  // Memory of a file whose pixels are all decoded, for the next file to be
  // read into (empty when there is none): its pages are already there.
  QByteArray TakeSpareFileMemory();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace pictavo::pictures
