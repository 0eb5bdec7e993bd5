#pragma once
// The pixels of a picture still being decoded on a worker: first the part
// the screen shows (or a coarse first pass), then the whole. The picture's kind and size are known
// from its header before any pixel is; painting takes what is there now,
// saving waits for the whole.
//
// A file whose data turns out broken after a good header has no whole: the
// part decoded before the fault stays on the screen, the rest shows the
// background, and the wait for the whole raises 481 (a save of it fails as
// the save of any broken picture does).
#include <QImage>
#include <QPoint>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pictavo::pictures {

class PendingPixels {
 public:
  // What may be painted now: `image` placed at `at` in the picture (the
  // whole picture at 0,0 once complete); a null image when nothing yet.
  struct Paintable {
    QImage image;
    QPoint at;
    bool complete = false;
  };

  // `prioritise` is called when the picture is the one shown: its decodes
  // go before the others.
  // `release` takes the pixels when the picture goes, to give them back off
  // the windows' thread (unmapping 96 MB takes milliseconds); none: here.
  // `onScreen` is called when a part painted is on the screen.
  // `cancel` is set when the picture goes, for its decode to stop on.
  explicit PendingPixels(std::function<void()> prioritise = {}, std::function<void(QImage)> release = {},
                         std::function<void()> onScreen = {},
                         std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false))
      : prioritise_(std::move(prioritise)), release_(std::move(release)), onScreen_(std::move(onScreen)),
        abandoned_(std::move(cancel)) {}
  // Nobody holds the picture any more: a decode still running is called off.
  ~PendingPixels();
  PendingPixels(const PendingPixels&) = delete;
  PendingPixels& operator=(const PendingPixels&) = delete;
  Paintable Current() const;
  // The whole picture; waits for it. Raises 481 when the data broke.
  const QImage& Whole() const;
  void Prioritise() const;
  // What was painted of the part is on the screen now: work held back so
  // that the screen could show it may go.
  void ReportOnScreen() const;
  // Called on a worker thread whenever more pixels may be painted (and when
  // the decode ends); listeners must not block.
  void OnChange(std::function<void()> listener);

  // For the decoding side.
  // False when the whole came first: the part is not wanted.
  bool PublishRegion(QImage region, QPoint at);
  void PublishWhole(QImage whole);
  void Fail(std::string why);

 private:
  void Notify(std::unique_lock<std::mutex>& lock);
  const std::function<void()> prioritise_;
  const std::function<void(QImage)> release_;
  const std::function<void()> onScreen_;
  const std::shared_ptr<std::atomic<bool>> abandoned_;
  mutable std::mutex mutex_;
  mutable std::condition_variable settled_;
  QImage region_;
  QPoint regionAt_;
  QImage whole_;
  bool complete_ = false;
  std::string failure_;  // non-empty: the data broke
  std::vector<std::function<void()>> listeners_;
};

}  // namespace pictavo::pictures
