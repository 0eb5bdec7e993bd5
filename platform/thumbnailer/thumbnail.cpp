#include "platform/thumbnailer/thumbnail.h"

#include <QBuffer>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/pictures/picture_library.h"
#include "platform/runtime/errors.h"

namespace pictavo::thumbnailer {
namespace {

// A quarter of the time limit: the first drawing of the real metafiles took
// at most 20 ms, and the player stops any after 400 ms of estimated work.
constexpr std::chrono::milliseconds kQuickDrawing{250};

}  // namespace

Picture LoadToFit(const std::string& path, int size) {
  const auto start = std::chrono::steady_clock::now();
  const Picture picture = pictures::LoadPictureFile(path);
  if (picture.Type() != PictureType::Metafile) return picture;
  const QImage& drawn = pictures::ImageOf(picture);
  const double longerTwips = std::max(picture.WidthTwips(), picture.HeightTwips());
  if (std::max(drawn.width(), drawn.height()) >= size || !(longerTwips > 0) ||
      std::chrono::steady_clock::now() - start > kQuickDrawing)
    return picture;
  // At 15 twips a pixel, scaled so that the longer side is `size` pixels.
  return pictures::LoadPictureFile(path, 15.0, size * 15.0 / longerTwips);
}

QImage ThumbnailOf(const QImage& picture, int size) {
  const int longer = std::max(picture.width(), picture.height());
  if (longer <= size) return picture;
  const double scale = double(size) / longer;
  const int width = std::clamp(int(std::lround(picture.width() * scale)), 1, size);
  const int height = std::clamp(int(std::lround(picture.height() * scale)), 1, size);
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray PngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG")) Raise(ErrorNumber::OutOfMemory, "PNG");
  return bytes;
}

}  // namespace pictavo::thumbnailer
