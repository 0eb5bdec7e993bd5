/*
 * Checks the 14-byte file header of a bitmap, then hands the rest to DecodeDib and its result to
 * FinishImage.
 */
#include "platform/pictures/decoders.h"
#include "platform/pictures/dib_decoder.h"

namespace pictavo::pictures {

QImage DecodeBmp(Bytes file, DecodeContext& context) {
  constexpr size_t kFileHeader = 14;
  file.Need(0, kFileHeader + 4, "short bitmap file");
  if (file.data[0] != 'B' || file.data[1] != 'M') RefuseBroken("not a bitmap");
  const uint32_t bitsOffset = file.U32(10);
  if (bitsOffset < kFileHeader) RefuseBroken("pixel offset inside the file header");
  DibOptions options;
  // DecodeDib counts from the info header, so 54 in the file becomes 40.
  options.bitsOffset = bitsOffset - kFileHeader;
  return FinishImage(DecodeDib(file.From(kFileHeader), options, context));
}

}  // namespace pictavo::pictures
