#include "platform/pictures/mapped_image.h"

#include <sys/mman.h>

#include <cstddef>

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

}  // namespace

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
