// Writers of small valid pictures of each kind, quick even for tens of
// megapixels.
#include "platform/pictures/samples/sample_pictures.h"

#include <turbojpeg.h>

#include <QFile>
#include <memory>
#include <vector>

#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/file_io.h"
#include "platform/pictures/picture_kind.h"
#include "platform/pictures/picture_library.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures {
namespace {

// Low byte first, whatever the machine's own order: 0x1234 is written as 34 12. Bits above the
// sixteenth are dropped.
void Append16(QByteArray& out, uint32_t v) {
  out.append(char(v & 0xff));
  out.append(char((v >> 8) & 0xff));
}
void Append32(QByteArray& out, uint32_t v) {
  Append16(out, v & 0xffff);
  Append16(out, v >> 16);
}

// A gradient with some noise, so the JPEG and the benchmark see texture.
QImage SampleImage(int w, int h, bool withAlpha) {
  QImage image(w, h, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) Raise(ErrorNumber::OutOfMemory, "sample too large");
  // A fixed seed gives the same pixels on every run.
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top four bits of the generator, so the noise runs from 0 to 15.
      const int noise = int(seed >> 28);
      // Opacity climbs from 0 at the left edge to 255 at the right; the max keeps a picture one
      // pixel wide from dividing by zero.
      const int alpha = withAlpha ? (x * 255 / std::max(1, w - 1)) : 255;
      // The mask lets red wrap at the right edge: 255 with a noise of 3 gives 2. Blue stays
      // between 128 and 188.
      row[x] = qRgba((x * 255 / std::max(1, w - 1) + noise) & 255, (y * 255 / std::max(1, h - 1)) & 255,
                     (128 + noise * 4) & 255, alpha);
    }
  }
  return image;
}

QByteArray SampleJpeg(int w, int h) {
  const QImage image = SampleImage(w, h, false);
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With out null and no flags, TurboJPEG allocates the output itself, so it must be released with
  // tjFree once its bytes are copied.
  if (!handle || tjCompress2(handle.get(), image.constBits(), w, int(image.bytesPerLine()), h, TJPF_BGRX, &out, &size,
                             TJSAMP_420, 90, 0) != 0)
    Raise(ErrorNumber::OutOfMemory, "JPEG encoding failed");
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  tjFree(out);
  return bytes;
}

// GIF with literal codes only: a clear code every 254 pixels keeps the code
// width at 9 bits, so no dictionary is needed to write it.
QByteArray SampleGif(int w, int h) {
  if (w > 65535 || h > 65535) Raise(ErrorNumber::InvalidPropertyValue, "GIF sides end at 65535");
  QByteArray out("GIF89a");
  Append16(out, uint32_t(w));
  Append16(out, uint32_t(h));
  out.append(char(0xF7));  // global table of 256 colours
  out.append('\0');
  out.append('\0');
  // The index splits into three bits of red, three of green and two of blue, scaled to reach 252,
  // 252 and 255. The pixels below use indices 0 to 63 only, whose blue is 0.
  for (int i = 0; i < 256; ++i) {
    out.append(char((i & 7) * 36));
    out.append(char(((i >> 3) & 7) * 36));
    out.append(char((i >> 6) * 85));
  }
  out.append(char(0x2C));
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, uint32_t(w));
  Append16(out, uint32_t(h));
  out.append('\0');
  // Literals of 8 bits put the clear code at 256 and the end code at 257, and make the first codes
  // 9 bits wide.
  out.append(char(8));
  std::vector<uint8_t> codes;
  uint32_t buffer = 0;
  int bits = 0;
  auto putCode = [&](uint32_t code) {
    // Codes are packed from the lowest bit up. The first one, 256, sends out a 0 byte and leaves a
    // single 1 bit, which becomes the lowest bit of the next byte.
    buffer |= code << bits;
    bits += 9;
    while (bits >= 8) {
      codes.push_back(uint8_t(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  };
  putCode(256);
  int sinceClear = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A decoder adds an entry, from 258 on, for each literal after the first one since a clear.
      // 254 literals fill it up to 510, just short of the point where codes grow to 10 bits.
      if (sinceClear == 254) {
        putCode(256);
        sinceClear = 0;
      }
      // Paints 8 x 8 tiles: the column, 0 to 7, in the low three bits and the row in the next
      // three, so the bottom right tile is 63 once both sides are at least 8.
      putCode(uint32_t((x * 8 / std::max(1, w)) | ((y * 8 / std::max(1, h)) << 3)));
      ++sinceClear;
    }
  }
  putCode(257);
  if (bits > 0) codes.push_back(uint8_t(buffer));
  // A sub-block's length is one byte, so the data is cut into pieces of at most 255; the zero
  // length after the loop ends them.
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - at);
    out.append(char(n));
    out.append(reinterpret_cast<const char*>(codes.data() + at), qsizetype(n));
  }
  out.append('\0');
  out.append(char(0x3B));
  return out;
}

QByteArray SampleIco(int w, int h) {
  const QImage image = SampleImage(w, h, true);
  // Mask rows take one bit a pixel, padded to four bytes: a width of 32 needs 4 bytes, 33 needs 8.
  const uint32_t maskStride = ((uint32_t(w) + 31) / 32) * 4;
  const uint32_t dibSize = 40 + uint32_t(w) * uint32_t(h) * 4 + maskStride * uint32_t(h);
  QByteArray out;
  Append16(out, 0);
  Append16(out, 1);
  Append16(out, 1);
  // A directory side is one byte in which 0 stands for 256. Larger sides are written as 0 too, and
  // the DIB header below holds the full size.
  out.append(char(w >= 256 ? 0 : w));
  out.append(char(h >= 256 ? 0 : h));
  out.append('\0');
  out.append('\0');
  Append16(out, 1);
  Append16(out, 32);
  Append32(out, dibSize);
  // The image starts after the 6-byte file header and one 16-byte directory entry.
  Append32(out, 22);
  Append32(out, 40);
  Append32(out, uint32_t(w));
  // An icon's DIB height counts the colour rows and the mask rows together, hence twice h.
  Append32(out, uint32_t(h) * 2);
  Append16(out, 1);
  Append16(out, 32);
  for (int i = 0; i < 6; ++i) Append32(out, 0);
  // ARGB32 rows in memory are already the DIB's B, G, R, A bytes.
  out.reserve(out.size() + qsizetype(dibSize));
  for (int y = h - 1; y >= 0; --y) out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(w) * 4);
  // An all-zero mask hides nothing, which leaves transparency to the alpha bytes.
  out.append(QByteArray(qsizetype(maskStride) * h, '\0'));
  return out;
}

// The size is counted in 16-bit words and includes its own two and the function's one, so a record
// of two parameters says 5.
void Record(QByteArray& out, uint16_t function, std::initializer_list<int> params) {
  Append32(out, uint32_t(3 + params.size()));
  Append16(out, function);
  for (int p : params) Append16(out, uint32_t(p) & 0xffff);
}

// A placeable metafile at 96 units per inch: a filled rectangle, an
// ellipse and a line across it.
QByteArray SampleWmf(int w, int h) {
  if (w > 32767 || h > 32767) Raise(ErrorNumber::InvalidPropertyValue, "metafile sides end at 32767");
  QByteArray records;
  Record(records, 0x020B, {0, 0});               // SetWindowOrg
  // Metafile records store their parameters last first: height before width here, and bottom,
  // right, top, left for the shapes.
  Record(records, 0x020C, {h, w});               // SetWindowExt
  Record(records, 0x02FC, {0, 0x40, 0xC0, 0});   // CreateBrushIndirect solid, colour 0x00C04000
  // Objects are numbered in order of creation, so 0 is the brush and 1 the pen made next.
  Record(records, 0x012D, {0});                  // SelectObject
  Record(records, 0x02FA, {0, 1, 0, 0, 0});      // CreatePenIndirect solid black width 1
  Record(records, 0x012D, {1});
  Record(records, 0x041B, {h, w, 0, 0});         // Rectangle
  Record(records, 0x0418, {h * 3 / 4, w * 3 / 4, h / 4, w / 4});  // Ellipse
  Record(records, 0x0214, {0, 0});               // MoveTo
  Record(records, 0x0213, {h, w});               // LineTo
  Record(records, 0x0000, {});                   // end of file

  QByteArray out;
  Append32(out, 0x9AC6CDD7u);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, uint32_t(w));
  Append16(out, uint32_t(h));
  Append16(out, 96);
  Append32(out, 0);
  uint16_t checksum = 0;
  // The checksum is the XOR of the ten words written so far, so it has to be taken before anything
  // else is appended.
  for (int i = 0; i < 10; ++i) checksum ^= uint16_t(uint8_t(out[2 * i]) | (uint8_t(out[2 * i + 1]) << 8));
  Append16(out, checksum);
  Append16(out, 1);   // memory metafile
  Append16(out, 9);   // header words
  Append16(out, 0x0300);
  // Counted in words from the 9-word header on; the 22 placeable bytes in front are left out.
  Append32(out, uint32_t(9 + records.size() / 2));
  Append16(out, 2);   // objects
  // That is the pen's record: 3 words and 5 parameters.
  Append32(out, 8);   // largest record, in words
  Append16(out, 0);
  out.append(records);
  return out;
}

}  // namespace

// The picture is encoded whole before the file is touched, so an unknown kind or a side too long
// raises with the old file still in place.
void WriteSamplePicture(const std::string& path, const std::string& kind, int w, int h) {
  if (w <= 0 || h <= 0) Raise(ErrorNumber::InvalidPropertyValue, "sample size must be positive");
  QByteArray bytes;
  if (kind == "bmp") bytes = EncodeBmp(SampleImage(w, h, false));
  else if (kind == "jpeg") bytes = SampleJpeg(w, h);
  else if (kind == "gif") bytes = SampleGif(w, h);
  else if (kind == "ico") bytes = SampleIco(w, h);
  else if (kind == "wmf") bytes = SampleWmf(w, h);
  else Raise(ErrorNumber::InvalidPropertyValue, "unknown picture kind " + kind);
  ReplaceFile(path, bytes);
}

std::string DetectPictureKind(const std::string& path) {
  try {
    DecodeContext context;
    const QByteArray file = ReadPictureFile(path, context);
    // The view points into `file`, which therefore has to live until the kind is known.
    switch (SniffPictureKind(Bytes{reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())})) {
      case PictureKind::Bmp: return "bmp";
      case PictureKind::Jpeg: return "jpeg";
      case PictureKind::Gif: return "gif";
      case PictureKind::Ico: return "ico";
      case PictureKind::Wmf: return "wmf";
      case PictureKind::Unknown: break;
    }
  } catch (const RuntimeError&) {
    // documented: an unreadable file, or none at all, has no kind
  }
  return "";
}

std::string PictureSizeText(const std::string& path) {
  try {
    const Picture picture = LoadPictureFile(path);
    return std::to_string(picture.WidthPixels()) + "x" + std::to_string(picture.HeightPixels());
  } catch (const RuntimeError&) {
    return "";  // documented: an unreadable file has no size text
  }
}

namespace {

// An APP1 segment holding EXIF IFD0 with one orientation tag, little-endian.
QByteArray ExifSegment(int orientation) {
  QByteArray tiff = QByteArray::fromHex("49492a0008000000");  // "II", 42, IFD0 at 8
  tiff += QByteArray::fromHex("0100");                          // one entry
  tiff += QByteArray::fromHex("12010300010000");                // tag 0x0112, SHORT, count 1
  // This is the fourth byte of the tag's count; the orientation then takes the first of the four
  // value bytes.
  tiff += char(0);
  tiff += char(orientation);
  tiff += QByteArray(3, '\0');
  tiff += QByteArray(4, '\0');  // no next IFD
  // The explicit length keeps both zero bytes after "Exif", which a plain C string would lose.
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment = QByteArray::fromHex("ffe1");
  // A segment's length is big-endian and counts its own two bytes but not the marker: a payload of
  // 32 bytes gives 00 22.
  segment += char((payload.size() + 2) >> 8);
  segment += char((payload.size() + 2) & 0xff);
  return segment + payload;
}

}  // namespace

QByteArray WithOrientation(const QByteArray& jpeg, int orientation) {
  // The first two bytes are the JPEG's start marker, which has to stay in front of every segment.
  return jpeg.left(2) + ExifSegment(orientation) + jpeg.mid(2);
}

QByteArray WithColourProfile(const QByteArray& jpeg, const QByteArray& icc) {
  // The most a marker can hold: 65535 less the 2 length bytes and the 14 in front of each part.
  constexpr qsizetype kChunk = 65519;
  // Rounded up, so 65520 bytes take two markers and an empty profile none, which returns the JPEG
  // as it was. Number and count are one byte each, so a profile must fit in 255 markers.
  const int count = int((icc.size() + kChunk - 1) / kChunk);
  QByteArray markers;
  for (int i = 0; i < count; ++i) {
    const QByteArray part = icc.mid(i * kChunk, kChunk);
    const int length = 2 + 14 + int(part.size());
    markers.append(char(0xff)).append(char(0xe2)).append(char(length >> 8)).append(char(length & 0xff));
    // The length of 12 takes in the zero byte that ends the identifier.
    markers.append(QByteArray("ICC_PROFILE\0", 12)).append(char(i + 1)).append(char(count)).append(part);
  }
  return jpeg.left(2) + markers + jpeg.mid(2);
}

}  // namespace pictavo::pictures
