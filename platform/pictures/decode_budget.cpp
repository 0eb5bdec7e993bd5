/*
 * Counts decode memory twice: in each context's own total, held to the limit for one picture, and
 * in a mutex-guarded account contexts may share. Take must pass both. What a context still holds
 * when it ends goes back to the shared account.
 */
#include "platform/pictures/decode_budget.h"

#include <unistd.h>

#include <algorithm>

#include "platform/pictures/colour_profile.h"
#include "platform/pictures/decode_support.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {

uint64_t PictureByteLimit() {
  // Asked of the system once: every load checks it, some several times.
  static const uint64_t limit = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for what it cannot tell; the 4 GiB then assumed yield the full 768 MiB.
    const uint64_t memory =
        (pages > 0 && pageSize > 0) ? uint64_t(pages) * uint64_t(pageSize) : (uint64_t(4) << 30);
    return std::min<uint64_t>(uint64_t(768) << 20, memory / 4);
  }();
  return limit;
}

bool SharedDecodeBudget::TryTake(uint64_t bytes) {
  std::lock_guard lock(mutex_);
  // inUse_ never passes capacity_, so this cannot wrap; inUse_ + bytes could, for a huge claim.
  if (bytes > capacity_ - inUse_) return false;
  inUse_ += bytes;
  return true;
}

void SharedDecodeBudget::Give(uint64_t bytes) {
  std::lock_guard lock(mutex_);
  inUse_ -= std::min(bytes, inUse_);
}

uint64_t SharedDecodeBudget::InUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

DecodeContext::~DecodeContext() {
  if (shared_) shared_->Give(taken_);
}

void DecodeContext::Take(uint64_t bytes, const std::string& what) {
  if (bytes > PictureByteLimit() - taken_) RefuseTooLarge(what + " beyond the memory one picture may take");
  // Comes before taken_ grows, so a refusal leaves both counts as they were.
  if (shared_ && !shared_->TryTake(bytes)) RefuseTooLarge(what + ": the decodes ahead hold their share already");
  taken_ += bytes;
}

void DecodeContext::Give(uint64_t bytes) {
  // Capped so that other decodes' shares are never given back from here.
  bytes = std::min(bytes, taken_);
  taken_ -= bytes;
  if (shared_) shared_->Give(bytes);
}

const DisplayColours& DecodeContext::Colours() const { return colours_ ? *colours_ : SrgbDisplay(); }

void DecodeContext::CheckCancelled() const {
  if (Cancelled()) Raise(ErrorNumber::Interrupted, "decode called off");
}

}  // namespace pictavo::pictures
