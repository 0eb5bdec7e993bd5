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
// In the order the decode writes them, by columns of pages over every row:
// one column when not turned, its rows in the decode's order; turned, a
// strip of stored rows is a few columns of every row, so columns a page
// wide in the order strips land, the rows of each from the end the strip
// does not start at, so that the two meet halfway instead of colliding.
void FaultInPages(uintptr_t bits, uintptr_t stride, int height, int orientation, const std::atomic<bool>& stop) {
  const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE)), side = orientation >= 5 ? page : stride;
  const bool leftFirst = orientation != 6 && orientation != 7, topFirst = orientation <= 2 || orientation >= 7;
  const int columns = int((stride + side - 1) / side);
  for (int c = 0; c < columns; ++c) {
    const uintptr_t left = uintptr_t(leftFirst ? c : columns - 1 - c) * side, right = std::min(left + side, stride);
    for (int i = 0; i < height && !stop.load(std::memory_order_relaxed); ++i) {
      const uintptr_t row = bits + uintptr_t(topFirst ? i : height - 1 - i) * stride;
      const uintptr_t from = (row + left) & ~(page - 1);
      if (::madvise(reinterpret_cast<void*>(from), row + right - from, MADV_POPULATE_WRITE) != 0) return;
    }
  }
}

}  // namespace

PagesFaultedAhead::PagesFaultedAhead(const QImage& image, int orientation) {
  if (image.isNull()) return;
  thread_ = std::thread([this, at = uintptr_t(image.constBits()), stride = uintptr_t(image.bytesPerLine()),
                         rows = image.height(), orientation] { FaultInPages(at, stride, rows, orientation, stop_); });
}

PagesFaultedAhead::~PagesFaultedAhead() {
  // Set before the join, which would otherwise last until every page is in.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

QImage NewMappedImage(int width, int height, QImage::Format format) {
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  // Five pixels of 24 bits are 120 bits, rounded up to 128: 16 bytes.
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
