#include "platform/pictures/decode_support.h"

#include <unistd.h>

#include <algorithm>

#include "platform/pictures/mapped_image.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {

void RefuseBroken(const std::string& why) { Raise(ErrorNumber::InvalidPicture, "invalid picture: " + why); }
void RefuseTooLarge(const std::string& why) { Raise(ErrorNumber::OutOfMemory, "picture too large: " + why); }

uint64_t PixelBudget() {
  // Asked of the system once: every load checks it, some several times.
  static const uint64_t budget = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const uint64_t bytes =
        (pages > 0 && pageSize > 0) ? uint64_t(pages) * uint64_t(pageSize) : (uint64_t(4) << 30);
    // QImage rows are addressed with int; keep every side and the total sane.
    return std::min<uint64_t>(bytes / 2 / 4, uint64_t(1) << 31);
  }();
  return budget;
}

void CheckPixelBudget(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) RefuseBroken("empty picture");
  if (width > 0x7fffff || height > 0x7fffff) RefuseTooLarge("side too long");
  if (uint64_t(width) * uint64_t(height) > PixelBudget()) RefuseTooLarge("more pixels than memory holds");
}

QImage NewImage(int width, int height, QImage::Format format) {
  CheckPixelBudget(width, height);
  // A photograph's pixels go to the system with it; small pictures stay
  // with the allocator, which serves them faster.
  constexpr int64_t kMappedFrom = 1 << 20;
  if (int64_t(width) * int64_t(height) * 4 >= kMappedFrom) {
    QImage mapped = NewMappedImage(width, height, format);
    if (mapped.isNull()) RefuseTooLarge("allocation failed");
    return mapped;  // zero-filled already
  }
  QImage image(width, height, format);
  if (image.isNull()) RefuseTooLarge("allocation failed");
  image.fill(0);
  return image;
}

bool IsOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) != 255) return false;
    }
  }
  return true;
}

QImage FinishImage(QImage argb) {
  if (IsOpaque(argb)) {
    argb.reinterpretAsFormat(QImage::Format_RGB32);
  } else {
    argb.convertTo(QImage::Format_ARGB32_Premultiplied);
  }
  return argb;
}

}  // namespace pictavo::pictures
