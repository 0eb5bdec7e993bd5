#pragma once
// The one queue every decode after a load goes through: the pixels of
// pictures loaded (their header read at the load), the files hinted ahead,
// and the frees of pictures gone. Two workers: one serves the picture on
// show, the other, ten nice steps below, works ahead of the user and gives
// memory back. See README.md for the stages and their order.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pictures/decoders.h"
#include "platform/runtime/picture.h"

namespace pictavo::pictures {

struct DecodeJob;
class PendingPixels;

class DecodeQueue {
 public:
  // paintWaitAtMost: how long the work held back for a picture on show
  // waits for the report that its pixels are on the screen (a window out
  // of sight never paints).
  explicit DecodeQueue(std::chrono::milliseconds paintWaitAtMost = std::chrono::milliseconds(50));
  // Calls off every decode (each stops within milliseconds) and waits for
  // the workers; pixels still to come end as broken.
  ~DecodeQueue();
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;

  // The screen's size in pixels: the band of a picture on show is the part
  // of it the screen shows, centred (empty: the whole picture).
  void SetVisibleSize(QSize size);

  // How a file's pixels are made: a JPEG's by DecodeJpeg (the default), a
  // bitmap's by DecodeBmp, a metafile's by its player.
  using Decoder = std::function<QImage(Bytes file, DecodeContext& context, const JpegOutput& output)>;
  // The pixels of a file whose header is good, `upright` their size once
  // stood upright; the images carry `pixelRatio`. `shown`: the picture on
  // show from now on.
  std::shared_ptr<PendingPixels> Submit(QByteArray file, QSize upright, double pixelRatio, bool shown,
                                        Decoder decode = DecodeJpeg);

  // Reads a file ahead (its bytes and header, under the cancel flag given);
  // pixels it submits keep the read's place.
  using Read = std::function<void(const std::atomic<bool>& cancelled)>;
  // The files hinted ahead, most wanted first; reads of earlier hints not
  // started are dropped.
  void Hint(std::vector<Read> reads);
  // Drops the reads not started, calls off the one running and waits for it.
  void DropReads();

  // Gives the picture's memory back on the worker ahead.
  void Free(Picture picture);
  // Memory of the last file decoded whole, for the next file to be read
  // into (empty when none): its pages are there already.
  QByteArray TakeSpareFileMemory();

  // True once nothing is queued or running, within `limit` (tests, benchmarks).
  bool WaitUntilIdleFor(std::chrono::milliseconds limit) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A picture's pixels on the queue: first the part the screen shows (or a
// coarse first pass), then the whole. The picture's kind and size are
// known from its header before any pixel is; painting takes what is there
// now, saving waits for the whole. When the picture goes, its decode is
// called off and its memory given back on the worker ahead.
//
// A file whose data turns out broken after a good header has no whole: the
// part decoded before the fault stays on the screen, the rest shows the
// background, and the wait for the whole raises 481 (a save of it fails as
// the save of any broken picture does).
class PendingPixels {
 public:
  // What may be painted now: `image` placed at `at` in the picture (the
  // whole picture at 0,0 once complete); a null image when nothing yet.
  struct Paintable {
    QImage image;
    QPoint at;
    bool complete = false;
  };

  PendingPixels(std::shared_ptr<DecodeQueue::State> queue, std::shared_ptr<DecodeJob> job)
      : queue_(std::move(queue)), job_(std::move(job)) {}
  ~PendingPixels();
  PendingPixels(const PendingPixels&) = delete;
  PendingPixels& operator=(const PendingPixels&) = delete;

  Paintable Current() const;
  // The whole picture; waits for it, its decode going first. Raises 481
  // when the data broke.
  const QImage& Whole() const;
  // The picture is the one on show: its decode goes before the others.
  void Show() const;
  // What was painted of it is on the screen now: work held back so that
  // the screen could show it may go.
  void ReportOnScreen() const;
  // Called on a worker thread whenever more pixels may be painted (and when
  // the decode ends); listeners must not block.
  void OnChange(std::function<void()> listener) const;

 private:
  const std::shared_ptr<DecodeQueue::State> queue_;
  std::shared_ptr<DecodeJob> job_;
};

}  // namespace pictavo::pictures
