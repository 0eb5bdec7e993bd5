#include "platform/pictures/prefetching_picture_store.h"

#include <algorithm>

#include "platform/pictures/background_priority.h"
#include "platform/pictures/picture_library.h"

namespace pictavo::pictures {
namespace {

// The pixels are what counts; the rest of a picture is small beside them.
uint64_t BytesOf(const Picture& picture) {
  return uint64_t(std::max(0, picture.WidthPixels())) * uint64_t(std::max(0, picture.HeightPixels())) * 4;
}

template <typename Paths>
bool Contains(const Paths& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

PrefetchingPictureStore::PrefetchingPictureStore(PictureStore& inner, PrefetchBudget budget)
    : inner_(inner), budget_(budget) {}

PrefetchingPictureStore::~PrefetchingPictureStore() {
  {
    Lock lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  abandon_ = true;
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

Picture PrefetchingPictureStore::Load(const std::string& path) {
  Picture picture = LoadNow(path);
  ShowingSoon(picture);  // pixels still to come: this picture's go first
  return picture;
}

Picture PrefetchingPictureStore::LoadNow(const std::string& path) {
  {
    Lock lock(mutex_);
    auto found = slots_.find(path);
    if (found != slots_.end() && found->second.state == State::Queued) {
      // Not started: decoding it here is sooner than waiting behind the others.
      Drop(found);
    } else if (found != slots_.end()) {
      // Started already: waiting costs less than decoding it twice.
      changed_.wait(lock, [&] {
        const auto slot = slots_.find(path);
        return slot == slots_.end() || slot->second.state != State::Decoding;
      });
      found = slots_.find(path);
      if (found != slots_.end()) {
        const std::optional<FileStamp> now = StampOf(path);
        if (now && *now == found->second.stamp) {
          found->second.lastUse = ++clock_;
          return found->second.picture;
        }
        Drop(found);  // the file changed since: what is on disk now counts
      }
    }
  }
  // A worker gives back what was dropped once this picture's pixels are on
  // their way, so that they go before memory is unmapped (or the load failed).
  struct NotifyAtEnd {
    std::condition_variable& changed;
    ~NotifyAtEnd() { changed.notify_all(); }
  } notify{changed_};
  // A failure goes to the caller as the wrapped store raised it; none is kept.
  const std::optional<FileStamp> before = StampOf(path);
  Picture picture = inner_.Load(path);
  if (before) {
    Lock lock(mutex_);
    Keep(path, *before, picture);  // stepping back finds it
  }
  return picture;
}

void PrefetchingPictureStore::Keep(const std::string& path, const FileStamp& stamp, const Picture& picture) {
  if (slots_.count(path)) return;
  if (slots_.size() >= budget_.pictures && !MakeRoom({})) return;
  slots_[path] = Slot{State::Ready, stamp, picture, ++clock_};
  KeepWithinBytes();
}

void PrefetchingPictureStore::Prefetch(const std::vector<std::string>& paths) {
  {
    Lock lock(mutex_);
    if (stopping_) return;
    if (!paths.empty()) StartWorkers();
    // Hints not started are stale: the user has moved on.
    for (const std::string& queued : queue_)
      if (!Contains(paths, queued)) slots_.erase(queued);
    queue_.clear();
    // The first path is the most wanted, so it is the last to be dropped.
    const uint64_t base = clock_;
    clock_ += paths.size();
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string& path = paths[i];
      if (path.empty() || Contains(queue_, path)) continue;
      const uint64_t use = base + paths.size() - i;
      auto found = slots_.find(path);
      if (found != slots_.end()) {
        Slot& slot = found->second;
        slot.lastUse = std::max(slot.lastUse, use);
        if (slot.state == State::Ready && StampOf(path) != std::optional<FileStamp>(slot.stamp)) {
          dropped_.push_back(std::move(slot.picture));  // the workers start just below
          slot = Slot{State::Queued, {}, {}, slot.lastUse};  // changed on disk: decode it again
        }
        if (slot.state == State::Queued) queue_.push_back(path);
        continue;
      }
      if (slots_.size() >= budget_.pictures && !MakeRoom(paths)) continue;
      slots_[path] = Slot{State::Queued, {}, {}, use};
      queue_.push_back(path);
    }
  }
  changed_.notify_all();
}

bool PrefetchingPictureStore::MakeRoom(const std::vector<std::string>& keep) {
  auto victim = slots_.end();
  for (auto it = slots_.begin(); it != slots_.end(); ++it) {
    if (it->second.state == State::Decoding || Contains(keep, it->first)) continue;
    if (victim == slots_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
  }
  if (victim == slots_.end()) return false;
  Drop(victim);
  return true;
}

void PrefetchingPictureStore::Drop(std::map<std::string, Slot>::iterator slot) {
  if (slot->second.state == State::Queued)
    queue_.erase(std::remove(queue_.begin(), queue_.end(), slot->first), queue_.end());
  if (!slot->second.picture.IsEmpty()) {
    dropped_.push_back(std::move(slot->second.picture));
    StartWorkers();
  }
  slots_.erase(slot);
}

void PrefetchingPictureStore::StartWorkers() {
  // Started on first need: a run that shows no picture, and the program's
  // start, spend nothing on them.
  if (!workers_.empty()) return;
  for (int i = 0; i < std::max(1, budget_.workers); ++i)
    workers_.emplace_back([this] {
      LowerThisThreadsPriority();
      Work();
    });
}

void PrefetchingPictureStore::KeepWithinBytes() {
  for (;;) {
    uint64_t held = 0;
    auto oldest = slots_.end();
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (it->second.state != State::Ready) continue;
      held += BytesOf(it->second.picture);
      if (oldest == slots_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    if (held <= budget_.bytes || oldest == slots_.end()) return;
    Drop(oldest);
  }
}

void PrefetchingPictureStore::Work() {
  Lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty() || !dropped_.empty(); });
    if (stopping_) return;
    // Under the lock, so that no decode starts before the dropped pictures are gone.
    if (!dropped_.empty()) {
      dropped_.clear();
      changed_.notify_all();
      continue;
    }
    // The part on screen of the picture on show decodes alone: a file read
    // ahead beside it slowed it by a tenth (measured). The path stays queued
    // meanwhile, so a load of it reads it at once rather than waiting here.
    lock.unlock();
    inner_.WaitForTurnAhead(abandon_);
    lock.lock();
    if (stopping_) return;
    if (queue_.empty() || !dropped_.empty()) continue;
    const std::string path = queue_.front();
    queue_.pop_front();
    const auto found = slots_.find(path);
    if (found == slots_.end() || found->second.state != State::Queued) continue;
    found->second.state = State::Decoding;
    ++decoding_;
    lock.unlock();
    // The stamp comes first: a change during the decode shows at Load.
    std::optional<FileStamp> stamp = StampOf(path);
    std::optional<Picture> picture;
    if (stamp) {
      try {
        picture = inner_.LoadAhead(path, abandon_);
      } catch (...) {
        // Load decodes it again and raises what a synchronous load raises
        // (a decode ahead may also have been refused for want of the
        // account's memory, or called off).
      }
    }
    lock.lock();
    --decoding_;
    Finish(path, stamp, std::move(picture));
    changed_.notify_all();
  }
}

void PrefetchingPictureStore::Finish(const std::string& path, std::optional<FileStamp> stamp,
                                     std::optional<Picture> picture) {
  // A decoding slot is never dropped by others, so it is still there.
  const auto found = slots_.find(path);
  if (found == slots_.end()) return;
  if (!picture || stopping_) {
    slots_.erase(found);
    return;
  }
  Slot& slot = found->second;
  slot.state = State::Ready;
  slot.stamp = *stamp;
  slot.picture = std::move(*picture);
  KeepWithinBytes();
}

size_t PrefetchingPictureStore::HeldPictures() const {
  Lock lock(mutex_);
  return size_t(std::count_if(slots_.begin(), slots_.end(),
                              [](const auto& slot) { return slot.second.state == State::Ready; }));
}

uint64_t PrefetchingPictureStore::HeldBytes() const {
  Lock lock(mutex_);
  uint64_t held = 0;
  for (const auto& [path, slot] : slots_)
    if (slot.state == State::Ready) held += BytesOf(slot.picture);
  return held;
}

void PrefetchingPictureStore::WaitUntilIdle() const {
  Lock lock(mutex_);
  changed_.wait(lock, [&] { return Idle(); });
}

bool PrefetchingPictureStore::WaitUntilIdleFor(std::chrono::milliseconds limit) const {
  Lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return Idle(); });
}

}  // namespace pictavo::pictures
