#include "platform/pictures/picture_library.h"

#include <cmath>

#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/decode_queue.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/file_io.h"
#include "platform/pictures/picture_bits.h"
#include "platform/pictures/picture_kind.h"
#include "platform/pictures/wmf_frame.h"
#include "platform/pictures/wmf_player.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

using Decoder = DecodeQueue::Decoder;

// What a file's header says of its picture, and how its pixels are made.
struct Description {
  PictureType type = PictureType::Bitmap;
  QSize size;    // in picture pixels, upright; empty: known once decoded, at the load
  QSizeF twips;  // empty: a picture pixel's twips for each pixel
  Decoder decode;
};

template <QImage (*decode)(Bytes, DecodeContext&)>
QImage Whole(Bytes file, DecodeContext& context, const JpegOutput&) {
  return decode(file, context);
}

// The header read and checked at the load, so that its errors (481, 7)
// are raised there, whether the pixels are made at once or on a queue.
Description Describe(Bytes bytes, double pixelTwips, DecodeContext& context) {
  switch (SniffPictureKind(bytes)) {
    case PictureKind::Bmp: {
      const QSize size = CheckBmp(bytes);
      const ScopedTake pixels(context, ImageBytes(size.width(), size.height()), "bitmap pixels");
      return {PictureType::Bitmap, size, {}, DecodeBmp};
    }
    case PictureKind::Jpeg: {
      const JpegHeader header = ReadJpegHeader(bytes, context);
      const QSize stored(header.width, header.height);
      return {PictureType::Bitmap, header.Turned() ? stored.transposed() : stored, {}, DecodeJpeg};
    }
    case PictureKind::Gif: return {PictureType::Bitmap, {}, {}, Whole<DecodeGif>};
    case PictureKind::Ico: return {PictureType::Icon, {}, {}, Whole<DecodeIco>};
    case PictureKind::Wmf: {
      // Drawn at the device's resolution; its size in twips is its own.
      const MetafileFrame frame = ReadMetafileFrame(bytes);
      const int w = std::max(1, int(std::lround(frame.widthTwips / pixelTwips)));
      const int h = std::max(1, int(std::lround(frame.heightTwips / pixelTwips)));
      const ScopedTake raster(context, ImageBytes(std::min(w, 4096), std::min(h, 4096)), "metafile picture");
      auto play = [pixelTwips](Bytes file, DecodeContext& decode, const JpegOutput& output) {
        QImage image = RenderMetafile(file, pixelTwips, decode).image;
        if (image.isNull()) RefuseTooLarge("no memory for the metafile's picture");
        image.setDevicePixelRatio(output.pixelRatio);
        return image;
      };
      return {PictureType::Metafile, {w, h}, {frame.widthTwips, frame.heightTwips}, std::move(play)};
    }
    case PictureKind::Unknown: break;
  }
  RefuseBroken("not a BMP, JPEG, GIF, icon or metafile");
}

// `decode` in the colours of the display the load was for.
Decoder InColoursOf(const DecodeContext& context, Decoder decode) {
  return [colours = context.SharedColours(), decode](Bytes file, DecodeContext& rows, const JpegOutput& output) {
    rows.ShowIn(colours);
    return decode(file, rows, output);
  };
}

// `owner` holds the bytes of a file loaded (none: bytes in memory, never
// with a queue), for the queue to decode and for icons and metafiles,
// whose saves write them back.
Picture Decode(Bytes bytes, const QByteArray& owner, double twipsPerPixel, double pixelRatio,
               DecodeContext& context, DecodeQueue* queue = nullptr, bool shown = false) {
  if (!(twipsPerPixel > 0)) Raise(ErrorNumber::InvalidPropertyValue, "twips per pixel must be positive");
  if (!(pixelRatio > 0)) Raise(ErrorNumber::InvalidPropertyValue, "pixel ratio must be positive");
  const double pixelTwips = twipsPerPixel / pixelRatio;  // a picture pixel covers a device pixel
  Description picture = Describe(bytes, pixelTwips, context);
  QByteArray original;
  if (picture.type != PictureType::Bitmap)
    original = owner.isNull() ? QByteArray(reinterpret_cast<const char*>(bytes.data), qsizetype(bytes.size)) : owner;
  std::shared_ptr<const PictureBits> bits;
  if (queue && !picture.size.isEmpty()) {
    auto pending =
        queue->Submit(owner, picture.size, pixelRatio, shown, InColoursOf(context, std::move(picture.decode)));
    bits = std::make_shared<const PictureBits>(std::move(pending), original);
  } else {
    JpegOutput output;
    output.pixelRatio = pixelRatio;
    QImage image = picture.decode(bytes, context, output);
    // A conversion that ran out of memory leaves a null image: that is
    // error 7, never an empty picture.
    if (image.isNull()) RefuseTooLarge("no memory for the picture");
    image.setDevicePixelRatio(pixelRatio);  // the image is not shared yet: no copy
    if (picture.size.isEmpty()) picture.size = image.size();
    bits = std::make_shared<const PictureBits>(std::move(image), original);
  }
  if (picture.twips.isEmpty()) picture.twips = QSizeF(picture.size) * pixelTwips;
  return Picture(picture.type, picture.size.width(), picture.size.height(), float(picture.twips.width()),
                 float(picture.twips.height()), std::move(bits));
}

}  // namespace

Picture LoadPictureFile(const std::string& path, double twipsPerPixel, double pixelRatio) {
  DecodeContext context;
  return LoadPictureFile(path, twipsPerPixel, pixelRatio, context);
}

Picture LoadPictureFile(const std::string& path, double twipsPerPixel, double pixelRatio, DecodeContext& context) {
  const QByteArray bytes = ReadPictureFile(path, context);
  return Decode(BytesOf(bytes), bytes, twipsPerPixel, pixelRatio, context);
}

Picture LoadPictureBytes(const uint8_t* data, size_t size, double twipsPerPixel, double pixelRatio) {
  DecodeContext context;
  return Decode(Bytes{data, data ? size : 0}, QByteArray(), twipsPerPixel, pixelRatio, context);
}

namespace {

// Null when the picture has no data or data of another class; callers check.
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
  if (PendingPixels* pending = PendingOf(picture)) pending->Show();
}

// Without this report the workers hold back other decoding until their wait for the paint runs
// out.
void PaintedOnScreen(const Picture& picture) {
  if (PendingPixels* pending = PendingOf(picture)) pending->ReportOnScreen();
}

void SavePictureFile(const Picture& picture, const std::string& path) {
  const PictureBits* bits = BitsOf(picture);
  if (picture.IsEmpty() || !bits) Raise(ErrorNumber::InvalidPropertyValue, "no picture to save");
  if (picture.Type() == PictureType::Bitmap || bits->Original().isEmpty()) {
    // JPEG and GIF are bitmaps too and end up as BMP. Broken data raises here, unlike in ImageOf,
    // and does so before ReplaceFile is called, so the target stays as it was.
    ReplaceFile(path, EncodeBmp(bits->Image()));
  } else {
    ReplaceFile(path, bits->Original());
  }
}

Picture FilePictureStore::Load(const std::string& path) {
  DecodeContext context;
  context.ShowIn(colours_);
  return LoadFile(path, context, true);
}
Picture FilePictureStore::LoadAhead(const std::string& path, const std::atomic<bool>& cancelled) {
  DecodeContext context(&ahead_, &cancelled);
  context.ShowIn(colours_);
  return LoadFile(path, context, false);
}
Picture FilePictureStore::LoadFile(const std::string& path, DecodeContext& context, bool shown) {
  QByteArray spare = queue_ && shown ? queue_->TakeSpareFileMemory() : QByteArray();
  const QByteArray bytes = ReadPictureFile(path, context, std::move(spare));
  return Decode(BytesOf(bytes), bytes, twipsPerPixel_, pixelRatio_, context, queue_, shown);
}
Picture FilePictureStore::LoadFromMemory(const unsigned char* data, size_t size) {
  return LoadPictureBytes(data, size, twipsPerPixel_);
}
void FilePictureStore::Save(const Picture& picture, const std::string& path) { SavePictureFile(picture, path); }

}  // namespace pictavo::pictures
