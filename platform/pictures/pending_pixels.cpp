/*
 * Hands a picture's pixels from the decoding side to painters and to callers that wait. One mutex
 * guards the part, the whole and the failure; each change is made under it and the listeners run
 * after its release. A whole or a failure wakes the waiters.
 */
#include "platform/pictures/pending_pixels.h"

#include "platform/pictures/decode_support.h"

namespace pictavo::pictures {

PendingPixels::~PendingPixels() {
  abandoned_->store(true);
  if (release_ && !whole_.isNull()) release_(std::move(whole_));
}

PendingPixels::Paintable PendingPixels::Current() const {
  std::lock_guard lock(mutex_);
  if (complete_) return {whole_, {}, true};
  // A failure counts as complete too, with the part decoded so far or a null image.
  return {region_, regionAt_, !failure_.empty()};
}

const QImage& PendingPixels::Whole() const {
  std::unique_lock lock(mutex_);
  if (!complete_ && failure_.empty()) {
    // Released so that the callback may use this object; the wait's predicate catches a decode
    // settled meanwhile.
    lock.unlock();
    Prioritise();
    lock.lock();
  }
  settled_.wait(lock, [&] { return complete_ || !failure_.empty(); });
  if (!complete_) RefuseBroken(failure_);
  return whole_;  // never changes once complete
}

void PendingPixels::Prioritise() const {
  if (prioritise_) prioritise_();
}

void PendingPixels::ReportOnScreen() const {
  if (onScreen_) onScreen_();
}

void PendingPixels::OnChange(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

bool PendingPixels::PublishRegion(QImage region, QPoint at) {
  std::unique_lock lock(mutex_);
  if (complete_ || !failure_.empty()) return false;
  region_ = std::move(region);
  regionAt_ = at;
  Notify(lock);
  return true;
}

void PendingPixels::PublishWhole(QImage whole) {
  std::unique_lock lock(mutex_);
  whole_ = std::move(whole);
  region_ = QImage();
  complete_ = true;
  settled_.notify_all();
  Notify(lock);
}

void PendingPixels::Fail(std::string why) {
  std::unique_lock lock(mutex_);
  if (complete_) return;
  // An empty reason would read as no failure and leave Whole waiting.
  failure_ = why.empty() ? "broken" : std::move(why);
  settled_.notify_all();
  Notify(lock);
}

void PendingPixels::Notify(std::unique_lock<std::mutex>& lock) {
  // Copied under the lock, so a listener may call Current or OnChange without deadlock.
  const std::vector<std::function<void()>> listeners = listeners_;
  lock.unlock();
  for (const auto& listener : listeners) listener();
}

}  // namespace pictavo::pictures
