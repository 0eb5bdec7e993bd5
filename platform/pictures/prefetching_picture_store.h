#pragma once
// A cache of pictures by file stamp and use, which reads the files it is
// told of ahead on the decode queue's worker ahead, so that stepping to the
// next picture finds it decoded. What Load
// gives is what the wrapped store gives for the file as it is on disk at that
// moment: a picture decoded ahead serves only while the file's stamp is the
// one taken before decoding it, and a file that failed ahead is loaded again,
// so that its error is the synchronous one.
//
// Load, Save, LoadFromMemory and Prefetch are called from one thread (the
// user-interface thread); the wrapped store's Load and LoadAhead must allow
// calls from several threads at once, and it and the queue must outlive this
// store. Reads ahead go through LoadAhead, so their memory comes from the
// account the wrapped store keeps for decodes ahead, and they stop when
// called off.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/pictures/decode_queue.h"
#include "platform/pictures/file_stamp.h"
#include "platform/runtime/picture.h"

namespace pictavo::pictures {

struct PrefetchBudget {
  size_t pictures = 4;           // decoded or being decoded, at most
  uint64_t bytes = 1ull << 30;   // of decoded pixels, at most
};

class PrefetchingPictureStore : public PictureStore {
 public:
  PrefetchingPictureStore(PictureStore& inner, DecodeQueue& queue, PrefetchBudget budget = {});
  // Calls off the read in progress (it stops within milliseconds, whatever
  // the file) and drops the rest.
  ~PrefetchingPictureStore() override;
  PrefetchingPictureStore(const PrefetchingPictureStore&) = delete;
  PrefetchingPictureStore& operator=(const PrefetchingPictureStore&) = delete;

  Picture Load(const std::string& path) override;
  void Save(const Picture& picture, const std::string& path) override { inner_.Save(picture, path); }
  Picture LoadFromMemory(const unsigned char* data, size_t size) override {
    return inner_.LoadFromMemory(data, size);
  }
  // The files most wanted first. Earlier hints not yet started are dropped.
  void Prefetch(const std::vector<std::string>& paths) override;

  // What is held now: decoded pictures and the bytes of their pixels.
  size_t HeldPictures() const;
  uint64_t HeldBytes() const;
  // Blocks until no read ahead is queued or running (for benchmarks and
  // tests); the second gives up after `limit`, saying whether it got there.
  void WaitUntilIdle() const;
  bool WaitUntilIdleFor(std::chrono::milliseconds limit) const;

 private:
  enum class State { Queued, Reading, Ready };
  struct Slot {
    State state = State::Queued;
    FileStamp stamp;
    Picture picture;
    uint64_t lastUse = 0;
  };
  using Lock = std::unique_lock<std::mutex>;

  // With the lock held.
  bool Idle() const { return stopping_ || (queue_.empty() && reading_ == 0); }
  Picture LoadNow(const std::string& path);
  // On the queue's worker ahead.
  void ReadAhead(const std::string& path, const std::atomic<bool>& cancelled);
  void Finish(const std::string& path, std::optional<FileStamp> stamp, std::optional<Picture> picture);
  // Makes room for one more slot by dropping the least recently used one
  // that is not being read and not in `keep`; false when none can go.
  bool MakeRoom(const std::vector<std::string>& keep);
  void KeepWithinBytes();
  void Keep(const std::string& path, const FileStamp& stamp, const Picture& picture);
  // Drops a slot, and its path from the queue when not started; its pixels
  // are given back by the queue, since unmapping a large picture takes
  // milliseconds the user-interface thread should not spend.
  void Drop(std::map<std::string, Slot>::iterator slot);

  PictureStore& inner_;
  DecodeQueue& decodes_;
  const PrefetchBudget budget_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;  // a slot changed state, or the queue did
  std::map<std::string, Slot> slots_;
  std::deque<std::string> queue_;
  uint64_t clock_ = 0;  // counts uses, for least-recently-used order
  int reading_ = 0;
  bool stopping_ = false;
};

}  // namespace pictavo::pictures
