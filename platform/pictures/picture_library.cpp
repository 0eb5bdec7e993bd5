#include "platform/pictures/picture_library.h"

#include <cmath>

#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/file_io.h"
#include "platform/pictures/picture_bits.h"
#include "platform/pictures/picture_kind.h"
#include "platform/pictures/decode_queue.h"
#include "platform/pictures/wmf_frame.h"
#include "platform/pictures/wmf_player.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

struct PixelScale {
  double twipsPerPixel;  // of one picture pixel
  double pixelRatio;     // device pixels per layout pixel
};

Picture MakePicture(PictureType type, QImage image, QByteArray original, PixelScale scale) {
  // A conversion that ran out of memory leaves a null image: that is error
  // 7, never an empty picture.
  if (image.isNull()) RefuseTooLarge("no memory for the picture");
  const int w = image.width(), h = image.height();
  image.setDevicePixelRatio(scale.pixelRatio);  // the image is not shared yet: no copy
  return Picture(type, w, h, float(w * scale.twipsPerPixel), float(h * scale.twipsPerPixel),
                 std::make_shared<const PictureBits>(std::move(image), std::move(original)));
}

// `decode` in the colours of the display the load was for.
DecodeQueue::Decoder InColoursOf(const DecodeContext& context,
                                 QImage (*decode)(Bytes, DecodeContext&, const JpegOutput&)) {
  return [colours = context.SharedColours(), decode](Bytes file, DecodeContext& rows, const JpegOutput& output) {
    rows.ShowIn(colours);
    return decode(file, rows, output);
  };
}

// The header read now, the pixels on the queue's workers. Errors of the
// header (481, 7) are raised here, as a load at once raises them.
Picture DeferJpeg(Bytes bytes, const QByteArray& owner, PixelScale scale, DecodeContext& context,
                  DecodeQueue& queue, LoadFor purpose) {
  const JpegHeader header = ReadJpegHeader(bytes, context);
  const int w = header.Turned() ? header.height : header.width, h = header.Turned() ? header.width : header.height;
  auto pending = queue.Submit(owner, QSize(w, h), scale.pixelRatio, purpose == LoadFor::Showing,
                              InColoursOf(context, DecodeJpeg));
  return Picture(PictureType::Bitmap, w, h, float(w * scale.twipsPerPixel), float(h * scale.twipsPerPixel),
                 std::make_shared<const PictureBits>(std::move(pending)));
}

// A BMP's header read and checked now (481 and 7 raised here, as a load at
// once raises them), its rows on the queue's workers, the band first.
Picture DeferBmp(Bytes bytes, const QByteArray& owner, PixelScale scale, DecodeContext& context,
                 DecodeQueue& queue, LoadFor purpose) {
  const QSize size = CheckBmp(bytes);
  const ScopedTake pixels(context, ImageBytes(size.width(), size.height()), "bitmap pixels");
  auto pending = queue.Submit(owner, size, scale.pixelRatio, purpose == LoadFor::Showing,
                              InColoursOf(context, DecodeBmp));
  return Picture(PictureType::Bitmap, size.width(), size.height(), float(size.width() * scale.twipsPerPixel),
                 float(size.height() * scale.twipsPerPixel), std::make_shared<const PictureBits>(std::move(pending)));
}

// A metafile's frame read now (481 and 7 raised here, as a load at once
// raises them), its playback on the queue's workers: drawn at the device's
// resolution, its size in twips its own.
Picture DeferMetafile(Bytes bytes, const QByteArray& owner, PixelScale scale, DecodeContext& context,
                      DecodeQueue& queue, LoadFor purpose) {
  const MetafileFrame frame = ReadMetafileFrame(bytes);
  const int w = std::max(1, int(std::lround(frame.widthTwips / scale.twipsPerPixel)));
  const int h = std::max(1, int(std::lround(frame.heightTwips / scale.twipsPerPixel)));
  const ScopedTake raster(context, ImageBytes(std::min(w, 4096), std::min(h, 4096)), "metafile picture");
  const double twipsPerPixel = scale.twipsPerPixel, pixelRatio = scale.pixelRatio;
  auto play = [twipsPerPixel, pixelRatio](Bytes file, DecodeContext& decode, const JpegOutput&) {
    QImage image = RenderMetafile(file, twipsPerPixel, decode).image;
    if (image.isNull()) RefuseTooLarge("no memory for the metafile's picture");
    image.setDevicePixelRatio(pixelRatio);
    return image;
  };
  auto pending = queue.Submit(owner, QSize(w, h), pixelRatio, purpose == LoadFor::Showing, std::move(play));
  return Picture(PictureType::Metafile, w, h, float(frame.widthTwips), float(frame.heightTwips),
                 std::make_shared<const PictureBits>(std::move(pending), owner));
}

// `owner` keeps the bytes alive for icons and metafiles, whose saves write them back.
Picture Decode(Bytes bytes, const QByteArray& owner, double twipsPerPixel, double pixelRatio,
               DecodeContext& context, DecodeQueue* queue = nullptr, LoadFor purpose = LoadFor::Ahead) {
  if (!(twipsPerPixel > 0)) Raise(ErrorNumber::InvalidPropertyValue, "twips per pixel must be positive");
  if (!(pixelRatio > 0)) Raise(ErrorNumber::InvalidPropertyValue, "pixel ratio must be positive");
  const PixelScale scale{twipsPerPixel / pixelRatio, pixelRatio};
  auto original = [&] {
    return owner.isNull() ? QByteArray(reinterpret_cast<const char*>(bytes.data), qsizetype(bytes.size)) : owner;
  };
  switch (SniffPictureKind(bytes)) {
    case PictureKind::Bmp:
      if (queue && !owner.isNull()) return DeferBmp(bytes, owner, scale, context, *queue, purpose);
      return MakePicture(PictureType::Bitmap, DecodeBmp(bytes, context), {}, scale);
    case PictureKind::Jpeg:
      if (queue && !owner.isNull()) return DeferJpeg(bytes, owner, scale, context, *queue, purpose);
      return MakePicture(PictureType::Bitmap, DecodeJpeg(bytes, context), {}, scale);
    case PictureKind::Gif: return MakePicture(PictureType::Bitmap, DecodeGif(bytes, context), {}, scale);
    case PictureKind::Ico: return MakePicture(PictureType::Icon, DecodeIco(bytes, context), original(), scale);
    case PictureKind::Wmf: {
      if (queue && !owner.isNull()) return DeferMetafile(bytes, owner, scale, context, *queue, purpose);
      // Drawn at the device's resolution; its size in twips is its own.
      RenderedMetafile rendered = RenderMetafile(bytes, scale.twipsPerPixel, context);
      if (rendered.image.isNull()) RefuseTooLarge("no memory for the metafile's picture");
      const int w = std::max(1, int(std::lround(rendered.widthTwips / scale.twipsPerPixel)));
      const int h = std::max(1, int(std::lround(rendered.heightTwips / scale.twipsPerPixel)));
      rendered.image.setDevicePixelRatio(pixelRatio);
      return Picture(PictureType::Metafile, w, h, float(rendered.widthTwips), float(rendered.heightTwips),
                     std::make_shared<const PictureBits>(std::move(rendered.image), original()));
    }
    case PictureKind::Unknown: break;
  }
  RefuseBroken("not a BMP, JPEG, GIF, icon or metafile");
}

}  // namespace

Picture LoadPictureFile(const std::string& path, double twipsPerPixel, double pixelRatio) {
  DecodeContext context;
  return LoadPictureFile(path, twipsPerPixel, pixelRatio, context);
}

Picture LoadPictureFile(const std::string& path, double twipsPerPixel, double pixelRatio, DecodeContext& context,
                        DecodeQueue* queue, LoadFor purpose) {
  QByteArray spare = queue && purpose == LoadFor::Showing ? queue->TakeSpareFileMemory() : QByteArray();
  const QByteArray bytes = ReadPictureFile(path, context, std::move(spare));
  return Decode(Bytes{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}, bytes,
                twipsPerPixel, pixelRatio, context, queue, purpose);
}

Picture LoadPictureBytes(const uint8_t* data, size_t size, double twipsPerPixel, double pixelRatio) {
  DecodeContext context;
  return Decode(Bytes{data, data ? size : 0}, QByteArray(), twipsPerPixel, pixelRatio, context);
}

namespace {

const PictureBits* BitsOf(const Picture& picture) { return dynamic_cast<const PictureBits*>(picture.Data().get()); }

// The pixels still being decoded; null for a picture that has all of them.
PendingPixels* PendingOf(const Picture& picture) {
  const PictureBits* bits = BitsOf(picture);
  return bits ? bits->Pending() : nullptr;
}

}  // namespace

const QImage& ImageOf(const Picture& picture) {
  static const QImage kNone;  // immutable: painted as nothing
  const PictureBits* bits = BitsOf(picture);
  if (!bits) return kNone;
  try {
    return bits->Image();
  } catch (const RuntimeError&) {
    return kNone;  // its data broke after a good header: there is no whole to show
  }
}

PendingPixels::Paintable PaintableOf(const Picture& picture) {
  const PictureBits* bits = BitsOf(picture);
  return bits ? bits->Paintable() : PendingPixels::Paintable{{}, {}, true};
}

void WhenPixelsChange(const Picture& picture, std::function<void()> listener) {
  if (PendingPixels* pending = PendingOf(picture)) pending->OnChange(std::move(listener));
}

void ShowingSoon(const Picture& picture) {
  if (PendingPixels* pending = PendingOf(picture)) pending->Prioritise();
}

void PaintedOnScreen(const Picture& picture) {
  if (PendingPixels* pending = PendingOf(picture)) pending->ReportOnScreen();
}

void SavePictureFile(const Picture& picture, const std::string& path) {
  const PictureBits* bits = BitsOf(picture);
  if (picture.IsEmpty() || !bits) Raise(ErrorNumber::InvalidPropertyValue, "no picture to save");
  if (picture.Type() == PictureType::Bitmap || bits->Original().isEmpty()) {
    ReplaceFile(path, EncodeBmp(bits->Image()));
  } else {
    ReplaceFile(path, bits->Original());
  }
}

Picture FilePictureStore::Load(const std::string& path) {
  DecodeContext context;
  context.ShowIn(colours_);
  return LoadPictureFile(path, twipsPerPixel_, pixelRatio_, context, queue_, LoadFor::Showing);
}
Picture FilePictureStore::LoadAhead(const std::string& path, const std::atomic<bool>& cancelled) {
  DecodeContext context(&ahead_, &cancelled);
  context.ShowIn(colours_);
  return LoadPictureFile(path, twipsPerPixel_, pixelRatio_, context, queue_);
}
Picture FilePictureStore::LoadFromMemory(const unsigned char* data, size_t size) {
  return LoadPictureBytes(data, size, twipsPerPixel_);
}
void FilePictureStore::Save(const Picture& picture, const std::string& path) { SavePictureFile(picture, path); }

}  // namespace pictavo::pictures
