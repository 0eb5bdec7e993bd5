#include <turbojpeg.h>

#include <memory>

#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_markers.h"

namespace pictavo::pictures {
namespace {

struct TurboJpegCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegCloser>;

// CMYK comes out of libjpeg as stored; Adobe's writers store it inverted.
void CmykToRgbInPlace(QImage& image, bool inverted) {
  for (int y = 0; y < image.height(); ++y) {
    uint8_t* p = image.scanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(p);
    for (int x = 0; x < image.width(); ++x, p += 4) {
      int c = p[0], m = p[1], ye = p[2], k = p[3];
      if (!inverted) { c = 255 - c; m = 255 - m; ye = 255 - ye; k = 255 - k; }
      out[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
    }
  }
}

}  // namespace

QImage DecodeJpeg(Bytes file) {
  if (file.size > 0xffffffffu) RefuseTooLarge("file too long");
  TurboJpegHandle handle(tjInitDecompress());
  if (!handle) RefuseTooLarge("no decompressor");
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), file.data, static_cast<unsigned long>(file.size), &width, &height,
                          &subsampling, &colourspace) != 0 &&
      (tjGetErrorCode(handle.get()) != TJERR_WARNING || width <= 0 || height <= 0))
    RefuseBroken(tjGetErrorStr2(handle.get()));  // stray bytes before a marker are only a warning
  // Even a flat grey picture spends a bit per 8 x 8 block on its DC terms, so
  // a header claiming more pixels than that is a forgery, not a photograph.
  if (uint64_t(width) * uint64_t(height) > uint64_t(file.size) * 1024 + (1u << 20))
    RefuseBroken("JPEG data too short for the claimed size");
  QImage image = NewImage(width, height, QImage::Format_RGB32);
  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  const int flags = TJFLAG_LIMITSCANS;
  const int status = tjDecompress2(handle.get(), file.data, static_cast<unsigned long>(file.size), image.bits(),
                                   width, int(image.bytesPerLine()), height, cmyk ? TJPF_CMYK : TJPF_BGRX, flags);
  // A warning (a truncated scan, stray bytes) still leaves every row written:
  // libjpeg fills what is missing, so the picture is shown as the file has it.
  if (status != 0 && tjGetErrorCode(handle.get()) != TJERR_WARNING) RefuseBroken(tjGetErrorStr2(handle.get()));
  const JpegMarkers markers = ReadJpegMarkers(file);
  if (cmyk) CmykToRgbInPlace(image, markers.adobe);
  return markers.orientation == 1 ? image : ApplyExifOrientation(image, markers.orientation);
}

}  // namespace pictavo::pictures
