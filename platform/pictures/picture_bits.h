#pragma once
// What the library keeps behind a Picture's opaque handle.
#include <QByteArray>
#include <QImage>

#include "platform/runtime/picture.h"

namespace pictavo::pictures {

class PictureBits final : public PictureData {
 public:
  PictureBits(QImage image, QByteArray original) : image_(std::move(image)), original_(std::move(original)) {}
  const QImage& Image() const { return image_; }
  // The file as loaded, for icons and metafiles (saved unchanged); empty for bitmaps.
  const QByteArray& Original() const { return original_; }

 private:
  QImage image_;
  QByteArray original_;
};

}  // namespace pictavo::pictures
