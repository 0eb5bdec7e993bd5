#pragma once
// The memory and the time one decode may take. Every decoder counts what it
// is about to allocate (the file's bytes, the pixels, its working buffers)
// with Take before allocating it, from the sizes the file claims, so that a
// forged header is refused with error 7 before anything is allocated.
//
// One picture may take at most PictureByteLimit(). Decodes ahead (other
// threads preparing the neighbours of the shown picture) also share one
// account of that size between them, so that the decode the user waits for
// always finds its own share free: at most twice the limit is in flight.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pictavo::pictures {

class DisplayColours;

// 768 MiB, or a quarter of the machine's memory when that is less: a
// 100-megapixel photograph (400 MB of pixels) and its decoder's buffers
// fit; forged headers claiming gigapixels do not.
uint64_t PictureByteLimit();

// The account the decodes ahead share.
class SharedDecodeBudget {
 public:
  explicit SharedDecodeBudget(uint64_t bytes = PictureByteLimit()) : capacity_(bytes) {}
  bool TryTake(uint64_t bytes);
  void Give(uint64_t bytes);
  uint64_t InUse() const;

 private:
  const uint64_t capacity_;
  mutable std::mutex mutex_;
  uint64_t inUse_ = 0;
};

// What one decode has taken, given back when it ends, and the flag that
// calls it off. Decoders call CheckCancelled every few milliseconds of work.
class DecodeContext {
 public:
  // `shared`: the account decodes ahead share; `cancelled`: the flag that
  // calls the decode off (none: it runs to its end).
  explicit DecodeContext(SharedDecodeBudget* shared = nullptr, const std::atomic<bool>* cancelled = nullptr)
      : shared_(shared), cancelled_(cancelled) {}
  ~DecodeContext();
  DecodeContext(const DecodeContext&) = delete;
  DecodeContext& operator=(const DecodeContext&) = delete;

  // Raises 7 when `bytes` more would pass the picture's limit or, ahead,
  // the shared account.
  void Take(uint64_t bytes, const std::string& what);
  void Give(uint64_t bytes);
  uint64_t Taken() const { return taken_; }

  // Raises 18 (interrupted) once the decode is called off.
  void CheckCancelled() const;
  // The colours a picture with a profile is written in (colour_profile.h):
  // sRGB unless told.
  void ShowIn(std::shared_ptr<const DisplayColours> colours) { colours_ = std::move(colours); }
  const DisplayColours& Colours() const;
  const std::shared_ptr<const DisplayColours>& SharedColours() const { return colours_; }

  bool Cancelled() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }

 private:
  SharedDecodeBudget* shared_;
  const std::atomic<bool>* cancelled_;
  std::shared_ptr<const DisplayColours> colours_;
  uint64_t taken_ = 0;
};

// Takes `bytes` for as long as it lives (a bitmap inside a metafile, a
// decoder's scratch buffer).
class ScopedTake {
 public:
  ScopedTake(DecodeContext& context, uint64_t bytes, const std::string& what) : context_(context), bytes_(bytes) {
    context_.Take(bytes_, what);
  }
  ~ScopedTake() { context_.Give(bytes_); }
  ScopedTake(const ScopedTake&) = delete;
  ScopedTake& operator=(const ScopedTake&) = delete;

 private:
  DecodeContext& context_;
  uint64_t bytes_;
};

}  // namespace pictavo::pictures
