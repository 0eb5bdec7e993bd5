#pragma once
// What the library keeps behind a Picture's opaque handle.
#include <QByteArray>
#include <QImage>
#include <memory>

#include "platform/pictures/decode_queue.h"
#include "platform/runtime/picture.h"

namespace pictavo::pictures {

class PictureBits final : public PictureData {
 public:
  PictureBits(QImage image, QByteArray original) : image_(std::move(image)), original_(std::move(original)) {}
  // A picture whose pixels are still being decoded.
  explicit PictureBits(std::shared_ptr<PendingPixels> pending, QByteArray original = {})
      : original_(std::move(original)), pending_(std::move(pending)) {}
  // The whole picture: waits for pixels still being decoded, and raises 481
  // when their data broke.
  const QImage& Image() const { return pending_ ? pending_->Whole() : image_; }
  // What may be painted now, without waiting.
  PendingPixels::Paintable Paintable() const {
    return pending_ ? pending_->Current() : PendingPixels::Paintable{image_, {}, true};
  }
  PendingPixels* Pending() const { return pending_.get(); }
  // The file as loaded, for icons and metafiles (saved unchanged); empty for bitmaps.
  const QByteArray& Original() const { return original_; }

 private:
  QImage image_;
  QByteArray original_;
  std::shared_ptr<PendingPixels> pending_;
};

}  // namespace pictavo::pictures
