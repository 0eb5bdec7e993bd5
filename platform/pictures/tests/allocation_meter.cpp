/*
 * Puts counting versions of the heap functions in place of the C library's and passes the work on
 * to glibc's own __libc_ entry points. Blocks handed out go through Added, which also raises the
 * peak, and blocks given back go through Removed. A test resets the peak, runs a load, then reads
 * how far the peak rose above the level at the reset.
 */
#include "allocation_meter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

// Process-wide by nature: malloc has no context to hang a meter on.
std::atomic<long long> inUse{0};
std::atomic<long long> base{0};
std::atomic<long long> peak{0};

void Added(void* p) {
  if (!p) return;
  const long long now = inUse.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                        static_cast<long long>(malloc_usable_size(p));
  long long seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once another thread has stored a higher peak.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
}

void Removed(void* p) {
  if (p) inUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  Added(p);
  return p;
}
void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  Added(p);
  return p;
}
void* realloc(void* old, size_t size) {
  // The size must be read before realloc can free the block; if it fails, the old block is counted
  // again.
  Removed(old);
  void* p = __libc_realloc(old, size);
  Added(p ? p : (size == 0 ? nullptr : old));
  return p;
}
void free(void* p) {
  Removed(p);
  __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Added(p);
  return p;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace pictavo::pictures::testing {

void ResetAllocationPeak() {
  base = inUse.load();
  peak = base.load();
}

size_t AllocationPeakSinceReset() {
  const long long above = peak.load() - base.load();
  return above > 0 ? static_cast<size_t>(above) : 0;
}

}  // namespace pictavo::pictures::testing
