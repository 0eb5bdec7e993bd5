#include "platform/pictures/prefetching_picture_store.h"

#include "platform/pictures/decode_support.h"
#include "platform/pictures/picture_library.h"

namespace pictavo::pictures {

PrefetchingPictureStore::PrefetchingPictureStore(PictureStore& inner, DecodeQueue& queue, PrefetchBudget budget)
    : inner_(inner), decodes_(queue), budget_(budget) {}

PrefetchingPictureStore::~PrefetchingPictureStore() {
  {
    Lock lock(mutex_);
    stopping_ = true;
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
  // Never under the lock: a stat waits on its volume, and a volume that
  // stopped answering would hold every other load with it.
  const std::optional<FileStamp> stamp = StampOf(path);
  {
    Lock lock(mutex_);
    // A read ahead of it has started: waiting costs less than reading it twice.
    read_.wait(lock, [&] {
      const auto slot = slots_.find(path);
      return slot == slots_.end() || !slot->second.reading;
    });
    if (const auto found = slots_.find(path); found != slots_.end()) {
      if (stamp == found->second.stamp) {
        found->second.lastUse = ++clock_;
        return found->second.picture;
      }
      // The file changed since: what is on disk now counts.
      stale = std::move(found->second.picture);
      slots_.erase(found);
    }
    // Claimed while it is read, so that no read ahead of it starts meanwhile;
    // room is made once the picture is queued, its band before any free.
    slots_[path].lastUse = ++clock_;
  }
  std::optional<Picture> picture;
  try {
    picture = inner_.Load(path);
  } catch (...) {
    Fill(path, stamp, std::nullopt);  // none is kept: the next load raises it again
    throw;
  }
  Fill(path, stamp, picture);  // kept, so that stepping back finds it
  return *picture;
}

void PrefetchingPictureStore::Prefetch(const std::vector<std::string>& paths) {
  std::vector<DecodeQueue::Read> reads;
  {
    Lock lock(mutex_);
    if (stopping_) return;
    // The first path is the most wanted, so it is the last to be dropped.
    const uint64_t base = clock_;
    clock_ += paths.size();
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string& path = paths[i];
      const uint64_t use = base + paths.size() - i;
      if (const auto found = slots_.find(path); found != slots_.end())
        found->second.lastUse = std::max(found->second.lastUse, use);
      reads.push_back([this, path, use](const std::atomic<bool>& cancelled) { ReadAhead(path, use, cancelled); });
    }
  }
  decodes_.Hint(std::move(reads));
}

void PrefetchingPictureStore::ReadAhead(const std::string& path, uint64_t use, const std::atomic<bool>& cancelled) {
  // The stamp comes first: a change during the read shows at Load. Without
  // one, Load raises what a synchronous load raises.
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) return;
  {
    Lock lock(mutex_);
    const auto found = slots_.find(path);
    if (found != slots_.end() && (found->second.reading || found->second.stamp == *stamp)) return;
    if (found != slots_.end()) Drop(found);  // changed on disk: read it again
    // Only a picture wanted less than this one makes room for it.
    const auto least = LeastUsed();
    const bool room = slots_.size() < budget_.pictures || (least != slots_.end() && least->second.lastUse < use);
    if (stopping_ || !room) return;
    slots_[path].lastUse = use;
    KeepWithinBudget();
  }
  std::optional<Picture> picture;
  try {
    picture = inner_.LoadAhead(path, cancelled);
  } catch (...) {
    // Load reads it again and raises what a synchronous load raises (a
    // read ahead may also have been refused for want of the account's
    // memory, or called off).
  }
  Fill(path, stamp, std::move(picture));
}

void PrefetchingPictureStore::Fill(const std::string& path, std::optional<FileStamp> stamp,
                                   std::optional<Picture> picture) {
  Lock lock(mutex_);
  const auto found = slots_.find(path);
  if (picture && stamp && !stopping_) {
    found->second.stamp = *stamp;
    found->second.picture = *picture;
    found->second.reading = false;
    KeepWithinBudget();
  } else {
    if (picture) decodes_.Free(std::move(*picture));
    slots_.erase(found);
  }
  read_.notify_all();
}

PrefetchingPictureStore::Held PrefetchingPictureStore::HeldNow() const {
  Lock lock(mutex_);
  return Counted();
}

PrefetchingPictureStore::Held PrefetchingPictureStore::Counted() const {
  Held held;
  for (const auto& [path, slot] : slots_) {
    if (slot.reading) continue;
    ++held.pictures;
    held.bytes += ImageBytes(slot.picture.WidthPixels(), slot.picture.HeightPixels());
  }
  return held;
}

PrefetchingPictureStore::Slots::iterator PrefetchingPictureStore::LeastUsed() {
  auto least = slots_.end();
  for (auto it = slots_.begin(); it != slots_.end(); ++it)
    if (!it->second.reading && (least == slots_.end() || it->second.lastUse < least->second.lastUse)) least = it;
  return least;
}

void PrefetchingPictureStore::KeepWithinBudget() {
  while (slots_.size() > budget_.pictures || Counted().bytes > budget_.bytes) {
    const auto least = LeastUsed();
    if (least == slots_.end()) return;
    Drop(least);
  }
}

void PrefetchingPictureStore::Drop(Slots::iterator slot) {
  decodes_.Free(std::move(slot->second.picture));
  slots_.erase(slot);
}

}  // namespace pictavo::pictures
