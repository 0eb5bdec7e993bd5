#include "platform/pictures/picture_library.h"

#include <cmath>

#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/file_io.h"
#include "platform/pictures/picture_bits.h"
#include "platform/pictures/picture_kind.h"
#include "platform/pictures/wmf_player.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

Picture MakePicture(PictureType type, QImage image, QByteArray original, double twipsPerPixel) {
  const int w = image.width(), h = image.height();
  return Picture(type, w, h, float(w * twipsPerPixel), float(h * twipsPerPixel),
                 std::make_shared<const PictureBits>(std::move(image), std::move(original)));
}

// `owner` keeps the bytes alive for icons and metafiles, whose saves write them back.
Picture Decode(Bytes bytes, const QByteArray& owner, double twipsPerPixel) {
  if (!(twipsPerPixel > 0)) Raise(ErrorNumber::InvalidPropertyValue, "twips per pixel must be positive");
  auto original = [&] {
    return owner.isNull() ? QByteArray(reinterpret_cast<const char*>(bytes.data), qsizetype(bytes.size)) : owner;
  };
  switch (SniffPictureKind(bytes)) {
    case PictureKind::Bmp: return MakePicture(PictureType::Bitmap, DecodeBmp(bytes), {}, twipsPerPixel);
    case PictureKind::Jpeg: return MakePicture(PictureType::Bitmap, DecodeJpeg(bytes), {}, twipsPerPixel);
    case PictureKind::Gif: return MakePicture(PictureType::Bitmap, DecodeGif(bytes), {}, twipsPerPixel);
    case PictureKind::Ico: return MakePicture(PictureType::Icon, DecodeIco(bytes), original(), twipsPerPixel);
    case PictureKind::Wmf: {
      RenderedMetafile rendered = RenderMetafile(bytes, twipsPerPixel);
      const int w = std::max(1, int(std::lround(rendered.widthTwips / twipsPerPixel)));
      const int h = std::max(1, int(std::lround(rendered.heightTwips / twipsPerPixel)));
      return Picture(PictureType::Metafile, w, h, float(rendered.widthTwips), float(rendered.heightTwips),
                     std::make_shared<const PictureBits>(std::move(rendered.image), original()));
    }
    case PictureKind::Unknown: break;
  }
  RefuseBroken("not a BMP, JPEG, GIF, icon or metafile");
}

}  // namespace

Picture LoadPictureFile(const std::string& path, double twipsPerPixel) {
  const QByteArray bytes = ReadWholeFile(path);
  return Decode(Bytes{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}, bytes,
                twipsPerPixel);
}

Picture LoadPictureBytes(const uint8_t* data, size_t size, double twipsPerPixel) {
  return Decode(Bytes{data, data ? size : 0}, QByteArray(), twipsPerPixel);
}

const QImage& ImageOf(const Picture& picture) {
  static const QImage kNone;  // immutable: painted as nothing
  const auto* bits = dynamic_cast<const PictureBits*>(picture.Data().get());
  return bits ? bits->Image() : kNone;
}

void SavePictureFile(const Picture& picture, const std::string& path) {
  const auto* bits = dynamic_cast<const PictureBits*>(picture.Data().get());
  if (picture.IsEmpty() || !bits) Raise(ErrorNumber::InvalidPropertyValue, "no picture to save");
  if (picture.Type() == PictureType::Bitmap || bits->Original().isEmpty()) {
    ReplaceFile(path, EncodeBmp(bits->Image()));
  } else {
    ReplaceFile(path, bits->Original());
  }
}

Picture FilePictureStore::Load(const std::string& path) { return LoadPictureFile(path, twipsPerPixel_); }
Picture FilePictureStore::LoadFromMemory(const unsigned char* data, size_t size) {
  return LoadPictureBytes(data, size, twipsPerPixel_);
}
void FilePictureStore::Save(const Picture& picture, const std::string& path) { SavePictureFile(picture, path); }

}  // namespace pictavo::pictures
