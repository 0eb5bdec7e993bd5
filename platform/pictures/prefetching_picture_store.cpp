#include "platform/pictures/prefetching_picture_store.h"

#include <algorithm>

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

PrefetchingPictureStore::PrefetchingPictureStore(PictureStore& inner, DecodeQueue& queue, PrefetchBudget budget)
    : inner_(inner), decodes_(queue), budget_(budget) {}

PrefetchingPictureStore::~PrefetchingPictureStore() {
  {
    Lock lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  decodes_.DropReads();
  for (auto& [path, slot] : slots_) decodes_.Free(std::move(slot.picture));
}

Picture PrefetchingPictureStore::Load(const std::string& path) {
  Picture picture = LoadNow(path);
  ShowingSoon(picture);  // pixels still to come: this picture's go first
  return picture;
}

Picture PrefetchingPictureStore::LoadNow(const std::string& path) {
  // Given back once the new picture is queued: its band goes before any free.
  Picture stale;
  struct FreedAfter {
    DecodeQueue& decodes;
    Picture& picture;
    ~FreedAfter() { decodes.Free(std::move(picture)); }
  } freedAfter{decodes_, stale};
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
        return slot == slots_.end() || slot->second.state != State::Reading;
      });
      found = slots_.find(path);
      if (found != slots_.end()) {
        const std::optional<FileStamp> now = StampOf(path);
        if (now && *now == found->second.stamp) {
          found->second.lastUse = ++clock_;
          return found->second.picture;
        }
        // The file changed since: what is on disk now counts.
        stale = std::move(found->second.picture);
        slots_.erase(found);
      }
    }
  }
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
          decodes_.Free(std::move(slot.picture));
          slot = Slot{State::Queued, {}, {}, slot.lastUse};  // changed on disk: decode it again
        }
        if (slot.state == State::Queued) queue_.push_back(path);
        continue;
      }
      if (slots_.size() >= budget_.pictures && !MakeRoom(paths)) continue;
      slots_[path] = Slot{State::Queued, {}, {}, use};
      queue_.push_back(path);
    }
    std::vector<DecodeQueue::Read> reads;
    for (const std::string& path : queue_)
      reads.push_back([this, path](const std::atomic<bool>& cancelled) { ReadAhead(path, cancelled); });
    decodes_.Hint(std::move(reads));
  }
  changed_.notify_all();
}

bool PrefetchingPictureStore::MakeRoom(const std::vector<std::string>& keep) {
  auto victim = slots_.end();
  for (auto it = slots_.begin(); it != slots_.end(); ++it) {
    if (it->second.state == State::Reading || Contains(keep, it->first)) continue;
    if (victim == slots_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
  }
  if (victim == slots_.end()) return false;
  Drop(victim);
  return true;
}

void PrefetchingPictureStore::Drop(std::map<std::string, Slot>::iterator slot) {
  if (slot->second.state == State::Queued)
    queue_.erase(std::remove(queue_.begin(), queue_.end(), slot->first), queue_.end());
  if (!slot->second.picture.IsEmpty()) decodes_.Free(std::move(slot->second.picture));
  slots_.erase(slot);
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

void PrefetchingPictureStore::ReadAhead(const std::string& path, const std::atomic<bool>& cancelled) {
  {
    Lock lock(mutex_);
    const auto found = slots_.find(path);
    if (stopping_ || found == slots_.end() || found->second.state != State::Queued) return;
    found->second.state = State::Reading;
    queue_.erase(std::remove(queue_.begin(), queue_.end(), path), queue_.end());
    ++reading_;
  }
  // The stamp comes first: a change during the read shows at Load.
  std::optional<FileStamp> stamp = StampOf(path);
  std::optional<Picture> picture;
  if (stamp) {
    try {
      picture = inner_.LoadAhead(path, cancelled);
    } catch (...) {
      // Load reads it again and raises what a synchronous load raises (a
      // read ahead may also have been refused for want of the account's
      // memory, or called off).
    }
  }
  Lock lock(mutex_);
  --reading_;
  Finish(path, stamp, std::move(picture));
  changed_.notify_all();
}

void PrefetchingPictureStore::Finish(const std::string& path, std::optional<FileStamp> stamp,
                                     std::optional<Picture> picture) {
  // A decoding slot is never dropped by others, so it is still there.
  const auto found = slots_.find(path);
  if (found == slots_.end()) return;
  if (!picture || stopping_) {
    if (picture) decodes_.Free(std::move(*picture));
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
  while (!WaitUntilIdleFor(std::chrono::hours(1))) {
  }
}

bool PrefetchingPictureStore::WaitUntilIdleFor(std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Lock lock(mutex_);
  if (!changed_.wait_until(lock, deadline, [&] { return Idle(); })) return false;
  lock.unlock();
  return decodes_.WaitUntilIdleFor(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
}

}  // namespace pictavo::pictures
