#include "platform/pictures/mapped_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace pictavo::pictures {
namespace {

struct MappedRegion {
  void* address;
  size_t length;
};

void Unmap(void* info) {
  const auto* region = static_cast<MappedRegion*>(info);
  ::munmap(region->address, region->length);
  delete region;
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
// Pages faulted in a call: small enough that a stop waits at most a millisecond.
constexpr size_t kFaultChunk = size_t(2) << 20;

void FaultInPages(const uchar* from, size_t length, const std::atomic<bool>& stop) {
  const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(from) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(from) + length;
  for (uintptr_t at = begin; at < end && !stop.load(std::memory_order_relaxed); at += kFaultChunk)
    if (::madvise(reinterpret_cast<void*>(at), std::min<size_t>(kFaultChunk, end - at), MADV_POPULATE_WRITE) != 0)
      return;
}

}  // namespace

PagesFaultedAhead::PagesFaultedAhead(const QImage& image) {
  if (image.isNull()) return;
  thread_ = std::thread([this, from = image.constBits(), length = size_t(image.sizeInBytes())] {
    FaultInPages(from, length, stop_);
  });
}

PagesFaultedAhead::~PagesFaultedAhead() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

QImage NewMappedImage(int width, int height, QImage::Format format) {
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) / 32) * 4;  // rows 32-bit aligned
  const size_t length = size_t(bytesPerLine) * size_t(height);
  void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return {};
  QImage image(static_cast<uchar*>(address), width, height, bytesPerLine, format, Unmap,
               new MappedRegion{address, length});
  if (image.isNull()) ::munmap(address, length);
  return image;
}

}  // namespace pictavo::pictures
