#pragma once
// The one queue every decode after a load goes through: the JPEG pixels of
// pictures loaded (their header read at the load), the files hinted ahead,
// and the frees of pictures gone. Two workers: one serves the picture on
// show, the other, ten nice steps below, works ahead of the user and gives
// memory back. See README.md for the stages and their order.
#include <QByteArray>
#include <QSize>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pictures/decoders.h"
#include "platform/pictures/pending_pixels.h"
#include "platform/runtime/picture.h"

namespace pictavo::pictures {

class DecodeQueue {
 public:
  // paintWaitAtMost: how long the work held back for a band on show waits
  // for the report that it is on the screen (a window out of sight never
  // paints).
  explicit DecodeQueue(std::chrono::milliseconds paintWaitAtMost = std::chrono::milliseconds(50));
  // Calls off every decode (each stops within milliseconds) and waits for
  // the workers; pixels still to come end as broken.
  ~DecodeQueue();
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;

  // The screen's size in pixels: the band of a picture on show is the part
  // of it the screen shows, centred (empty: the whole picture).
  void SetVisibleSize(QSize size);

  // How a file's pixels are decoded: a JPEG's by DecodeJpeg (the default),
  // a metafile's by its player.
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

}  // namespace pictavo::pictures
