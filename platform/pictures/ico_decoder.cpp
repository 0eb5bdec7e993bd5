#include <QBuffer>
#include <QImageReader>
#include <cstdlib>
#include <cstring>

#include "platform/pictures/decoders.h"
#include "platform/pictures/dib_decoder.h"

namespace pictavo::pictures {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

QImage DecodePngEntry(Bytes entry) {
  entry.Need(0, 24, "short PNG entry");
  const uint32_t width = Be32(entry.data + 16), height = Be32(entry.data + 20);
  // Deflate expands at most about 1032 times, and a 1-bit row packs 8
  // pixels a byte: a header claiming more than that is a forgery, refused
  // before Qt allocates the picture it describes.
  if (uint64_t(width) * height > uint64_t(entry.size) * 8 * 1032 + (1u << 20))
    RefuseBroken("PNG entry too short for its size");
  CheckPixelBudget(width, height);
  // Qt's own limit (128 MB by default) would refuse pictures the machine can
  // hold; ours has already been checked above.
  QImageReader::setAllocationLimit(int(std::min<uint64_t>(PixelBudget() * 4 >> 20, INT32_MAX)));
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(entry.data), qsizetype(entry.size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) RefuseBroken("unreadable PNG entry");
  return FinishImage(image.convertToFormat(QImage::Format_ARGB32));
}

struct Entry {
  int width = 0, height = 0, bitCount = 0;
  uint32_t offset = 0;
};

}  // namespace

QImage DecodeIco(Bytes file) {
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
  if (entry.Has(0, 8) && std::memcmp(entry.data, kPngSignature, 8) == 0) return DecodePngEntry(entry);
  DibOptions options;
  options.iconMasks = true;
  return FinishImage(DecodeDib(entry, options));
}

}  // namespace pictavo::pictures
