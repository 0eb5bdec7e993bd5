/*
 * Reads a BMP file by checking its 14-byte file header and handing the rest to the DIB decoder,
 * optionally delivering a band of rows before the whole picture.
 */
#include "platform/pictures/decoders.h"
#include "platform/pictures/dib_decoder.h"

namespace pictavo::pictures {
namespace {

constexpr size_t kFileHeader = 14;

DibOptions OptionsOf(Bytes file) {
  file.Need(0, kFileHeader + 4, "short bitmap file");
  if (file.data[0] != 'B' || file.data[1] != 'M') RefuseBroken("not a bitmap");
  const uint32_t bitsOffset = file.U32(10);
  if (bitsOffset < kFileHeader) RefuseBroken("pixel offset inside the file header");
  DibOptions options;
  // The DIB decoder counts from the info header, so a file offset of 54 becomes 40.
  options.bitsOffset = bitsOffset - kFileHeader;
  return options;
}

}  // namespace

QSize CheckBmp(Bytes file) { return CheckDib(file.From(kFileHeader), OptionsOf(file)); }

QImage DecodeBmp(Bytes file, DecodeContext& context, const JpegOutput& output) {
  DibOptions options = OptionsOf(file);
  if (output.rows) {
    // The band's rows first, straight from the file, then the rest.
    options.firstRows = output.band;
    // The callback keeps a reference to output, which is enough because options does not outlive
    // this call.
    options.firstRowsDone = [&output](const QImage& image, QRect rows) {
      return output.rows({image, rows, false});
    };
  }
  QImage image = DecodeDib(file.From(kFileHeader), options, context);
  if (image.isNull()) return image;  // stopped after the band
  image.setDevicePixelRatio(output.pixelRatio);
  return FinishImage(std::move(image));
}

}  // namespace pictavo::pictures
