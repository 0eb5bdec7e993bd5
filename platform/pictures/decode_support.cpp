#include "platform/pictures/decode_support.h"

#include "platform/pictures/mapped_image.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {

void RefuseBroken(const std::string& why) { Raise(ErrorNumber::InvalidPicture, "invalid picture: " + why); }
void RefuseTooLarge(const std::string& why) { Raise(ErrorNumber::OutOfMemory, "picture too large: " + why); }

void CheckSides(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) RefuseBroken("empty picture");
  // QImage addresses rows with int.
  if (width > 0x7fffff || height > 0x7fffff) RefuseTooLarge("side too long");
}

QImage NewImage(int width, int height, QImage::Format format, DecodeContext& context) {
  CheckSides(width, height);
  // Counted before allocating; the context keeps the bytes taken even if the allocation then
  // fails.
  context.Take(ImageBytes(width, height), "pixels");
  // A photograph's pixels go to the system with it; small pictures stay
  // with the allocator, which serves them faster.
  constexpr int64_t kMappedFrom = 1 << 20;
  // 512 x 512 pixels are exactly 1 MiB, the smallest size that is mapped.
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

namespace {
void LetGo(void* held) { delete static_cast<QImage*>(held); }
}  // namespace

QImage ViewOf(const QImage& image, QRect part) {
  auto* held = new QImage(image);  // a reference: the pixels stay where they are
  // constScanLine avoids the deep copy that scanLine would make of shared pixels. The step of 4
  // bytes needs a 32-bit format, and `part` must lie inside the image, as nothing here checks it.
  auto* first = const_cast<uchar*>(held->constScanLine(part.y())) + part.x() * 4;
  return QImage(first, part.width(), part.height(), held->bytesPerLine(), held->format(), LetGo, held);
}

QImage FinishImage(QImage argb) {
  if (argb.format() == QImage::Format_RGB32) return argb;  // written opaque
  if (IsOpaque(argb)) {
    argb.reinterpretAsFormat(QImage::Format_RGB32);
  } else if (argb.format() == QImage::Format_ARGB32) {
    // By hand: Qt converts pixels it does not own, as mapped ones are, into
    // a copy as large again, outside the decode's account. Pixels that stay
    // as they are (opaque, or transparent black) are not written, so pages
    // a decode left untouched stay so.
    for (int y = 0; y < argb.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        const QRgb pixel = row[x];
        if (pixel != 0 && qAlpha(pixel) != 255) row[x] = qPremultiply(pixel);
      }
    }
    argb.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    argb.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (argb.isNull()) RefuseTooLarge("no memory to convert the picture");
  }
  return argb;
}

}  // namespace pictavo::pictures
