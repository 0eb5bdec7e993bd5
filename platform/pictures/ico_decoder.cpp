#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pictures/colour_profile.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/dib_decoder.h"

namespace pictavo::pictures {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Hands Qt's PNG reader the entry's bytes in small reads, and none once the
// decode is called off, so that the reader stops soon after.
class CancellableBytes : public QIODevice {
 public:
  CancellableBytes(Bytes bytes, const DecodeContext& context) : bytes_(bytes), context_(context) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return qint64(bytes_.size); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (context_.Cancelled()) return -1;
    const qint64 at = pos();
    const qint64 count = std::min<qint64>({maxSize, qint64(bytes_.size) - at, 64 << 10});
    if (count <= 0) return 0;
    std::memcpy(data, bytes_.data + at, size_t(count));
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  Bytes bytes_;
  const DecodeContext& context_;
};

QImage DecodePngEntry(Bytes entry, DecodeContext& context) {
  entry.Need(0, 26, "short PNG entry");
  const uint32_t width = Be32(entry.data + 16), height = Be32(entry.data + 20);
  const int bitDepth = entry.data[24];
  // Deflate expands at most about 1032 times, and a 1-bit row packs 8
  // pixels a byte: a header claiming more than that is a forgery, refused
  // before Qt allocates the picture it describes.
  if (uint64_t(width) * height > uint64_t(entry.size) * 8 * 1032 + (1u << 20))
    RefuseBroken("PNG entry too short for its size");
  CheckSides(width, height);
  // Both at once, before reading: our 32-bit copy, kept, and the image
  // Qt's reader makes, given back after the conversion (measured: 8 bytes
  // a pixel at 16 bits a channel, Qt's 64-bit formats; at most 4 below).
  context.Take(ImageBytes(width, height), "pixels");
  const ScopedTake decoded(context, uint64_t(width) * height * (bitDepth == 16 ? 8 : 4), "PNG entry");
  // Qt's own limit (128 MB by default) would refuse pictures the machine can
  // hold; ours has been taken above.
  QImageReader::setAllocationLimit(int(std::min<uint64_t>(PictureByteLimit() >> 20, INT32_MAX)));
  CancellableBytes bytes(entry, context);
  QImageReader reader(&bytes, "png");
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  context.CheckCancelled();
  if (image.isNull()) RefuseBroken("unreadable PNG entry");
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  image = QImage();
  if (argb.isNull()) RefuseTooLarge("no memory to convert the PNG entry");
  if (PngHasProfile(entry.data, entry.size)) ColourConversion(argb.colorSpace(), context.Colours()).ConvertImage(argb);
  return FinishImage(std::move(argb));
}

struct Entry {
  int width = 0, height = 0, bitCount = 0;
  uint32_t offset = 0;
};

}  // namespace

QImage DecodeIco(Bytes file, DecodeContext& context) {
  file.Need(0, 6, "short icon header");
  const uint16_t type = file.U16(2);
  const uint16_t count = file.U16(4);
  if (file.U16(0) != 0 || (type != 1 && type != 2) || count == 0) RefuseBroken("not an icon");
  file.Need(6, 16 * size_t(count), "short icon directory");
  Entry best;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < count; ++i) {
    const uint8_t* d = file.data + 6 + 16 * i;
    Entry e;
    e.width = d[0] ? d[0] : 256;
    e.height = d[1] ? d[1] : 256;
    e.bitCount = type == 1 ? Le16(d + 6) : 0;  // cursors keep a hot spot there
    e.offset = Le32(d + 12);
    const int distance = std::abs(e.width - 32) + std::abs(e.height - 32);
    if (distance < bestDistance || (distance == bestDistance && e.bitCount > best.bitCount)) {
      best = e;
      bestDistance = distance;
    }
  }
  // Writers get the entry size wrong (too small as often as too large), so
  // an entry may use everything up to the end of the file.
  if (best.offset >= file.size) RefuseBroken("icon entry outside the file");
  const Bytes entry = file.From(best.offset);
  if (entry.Has(0, 8) && std::memcmp(entry.data, kPngSignature, 8) == 0) return DecodePngEntry(entry, context);
  DibOptions options;
  options.iconMasks = true;
  return FinishImage(DecodeDib(entry, options, context));
}

}  // namespace pictavo::pictures
