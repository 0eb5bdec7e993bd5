#pragma once
// A cache of pictures by file stamp and use, which reads the files it is
// told of ahead on the decode queue's worker ahead, so that stepping to the
// next picture finds it decoded. What Load gives is what the wrapped store
// gives for the file as it is on disk at that moment: a picture read ahead
// serves only while the file's stamp is the one taken before reading it,
// and a file that failed ahead is loaded again, so that its error is the
// synchronous one.
//
// Load, Save, LoadFromMemory and Prefetch are called from one thread (the
// user-interface thread); the wrapped store's Load and LoadAhead must allow
// calls from several threads at once, and it and the queue must outlive this
// store. Reads ahead go through LoadAhead, so their memory comes from the
// account the wrapped store keeps for decodes ahead, and they stop when
// called off.
#include <atomic>
#include <condition_variable>
#include <cstdint>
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
  size_t pictures = 4;           // decoded or being read, at most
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
  // The files most wanted first; the queue drops earlier hints not started.
  void Prefetch(const std::vector<std::string>& paths) override;

  // What is held now (for tests): decoded pictures and their pixels' bytes.
  struct Held {
    size_t pictures = 0;
    uint64_t bytes = 0;
  };
  Held HeldNow() const;

 private:
  struct Slot {
    FileStamp stamp;  // taken before the read
    Picture picture;
    uint64_t lastUse = 0;
    bool reading = true;  // claimed by a read not finished: nobody else drops it
  };
  using Slots = std::map<std::string, Slot>;
  using Lock = std::unique_lock<std::mutex>;

  Picture LoadNow(const std::string& path);
  // On the queue's worker ahead; `use` is the hint's rank for this file.
  void ReadAhead(const std::string& path, uint64_t use, const std::atomic<bool>& cancelled);
  // Puts what a read gave in the slot claimed for it; a failure, or a file
  // without a stamp, leaves no slot.
  void Fill(const std::string& path, std::optional<FileStamp> stamp, std::optional<Picture> picture);

  // With the lock held.
  Held Counted() const;
  Slots::iterator LeastUsed();  // of the pictures read, or end
  // Drops the least used pictures while more are held than the budget allows.
  void KeepWithinBudget();
  // Its pixels are given back by the queue, since unmapping a large picture
  // takes milliseconds the user-interface thread should not spend.
  void Drop(Slots::iterator slot);

  PictureStore& inner_;
  DecodeQueue& decodes_;
  const PrefetchBudget budget_;
  mutable std::mutex mutex_;
  std::condition_variable read_;  // a read finished
  Slots slots_;
  uint64_t clock_ = 0;  // counts uses, for least-recently-used order
  bool stopping_ = false;
};

}  // namespace pictavo::pictures
