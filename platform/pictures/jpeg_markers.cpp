/*
 * Walks the marker segments at the head of a JPEG and gathers orientation, Adobe flag and ICC
 * profile in one pass. Segment payloads are passed on as views into the file's bytes, and profile
 * parts are copied out once the walk is over. A malformed segment ends the walk, and what was
 * found before it is still returned.
 */
#include "platform/pictures/jpeg_markers.h"

#include <array>
#include <cstring>

namespace pictavo::pictures {
namespace {

// Reads the orientation tag from IFD0 of an EXIF block ("Exif\0\0" + TIFF).
// Anything odd leaves the picture as stored rather than refusing it.
int ExifOrientation(Bytes exif) {
  if (!exif.Has(0, 6 + 8) || std::memcmp(exif.data, "Exif\0\0", 6) != 0) return 1;
  const Bytes tiff = exif.From(6);
  const bool little = tiff.data[0] == 'I' && tiff.data[1] == 'I';
  const bool big = tiff.data[0] == 'M' && tiff.data[1] == 'M';
  if (!little && !big) return 1;
  // Reads past the block give 0, so a bad IFD offset yields a count of 0 and the loop below finds
  // nothing.
  auto u16 = [&](size_t at) -> uint32_t {
    if (!tiff.Has(at, 2)) return 0;
    const uint8_t* p = tiff.data + at;
    return little ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
  };
  auto u32 = [&](size_t at) -> uint32_t {
    if (!tiff.Has(at, 4)) return 0;
    return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
  };
  if (u16(2) != 42) return 1;
  const uint32_t ifd = u32(4);
  const uint32_t count = u16(ifd);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = size_t(ifd) + 2 + 12 * size_t(i);
    if (!tiff.Has(entry, 12)) return 1;
    // Type 3 is a 16-bit value, held in the first two bytes of the value field in either byte
    // order: big-endian 00 06 00 00 gives 6.
    if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
      const uint32_t value = u16(entry + 8);
      return value >= 1 && value <= 8 ? int(value) : 1;
    }
  }
  return 1;
}

// An ICC profile split over APP2 markers, each "ICC_PROFILE\0", its
// number (from 1) and the count, then its part.
class ProfileChunks {
 public:
  void Add(Bytes payload) {
    constexpr size_t kTag = 12;
    if (!payload.Has(0, kTag + 2) || std::memcmp(payload.data, "ICC_PROFILE\0", kTag) != 0) return;
    const int number = payload.data[kTag], count = payload.data[kTag + 1];
    // A count of 0 fails here too, since any number exceeds it. Once set, broken_ stays set, so
    // later good chunks cannot revive the profile.
    if (number == 0 || number > count || (count_ && count != count_) || chunks_[size_t(number)].data) {
      broken_ = true;
      return;
    }
    count_ = count;
    chunks_[size_t(number)] = payload.From(kTag + 2);
  }
  QByteArray Joined() const {
    QByteArray profile;
    for (int i = 1; i <= count_ && !broken_; ++i) {
      if (!chunks_[size_t(i)].data) return {};
      profile.append(reinterpret_cast<const char*>(chunks_[size_t(i)].data), qsizetype(chunks_[size_t(i)].size));
    }
    return broken_ ? QByteArray() : profile;
  }

 private:
  // Indexed by the chunk's one-byte number, so 256 slots cover every value; slot 0 stays empty.
  std::array<Bytes, 256> chunks_{};
  int count_ = 0;
  bool broken_ = false;
};

}  // namespace

JpegMarkers ReadJpegMarkers(Bytes file) {
  JpegMarkers markers;
  ProfileChunks profile;
  size_t at = 2;  // after SOI
  while (file.Has(at, 4)) {
    if (file.data[at] != 0xFF) break;
    const uint8_t marker = file.data[at + 1];
    if (marker == 0xFF) { ++at; continue; }  // fill byte
    if (marker == 0xDA || marker == 0xD9) break;  // start of scan: no more headers
    // The length counts its own two bytes: 00 10 means 14 bytes of payload, and the next marker
    // lies 18 bytes on.
    const size_t segment = (size_t(file.data[at + 2]) << 8) | file.data[at + 3];
    if (segment < 2 || !file.Has(at + 2, segment)) break;
    const Bytes payload{file.data + at + 4, segment - 2};
    // The first block giving a value other than 1 wins.
    if (marker == 0xE1 && markers.orientation == 1) markers.orientation = ExifOrientation(payload);
    if (marker == 0xEE && payload.Has(0, 5) && std::memcmp(payload.data, "Adobe", 5) == 0) markers.adobe = true;
    if (marker == 0xE2) profile.Add(payload);
    at += 2 + segment;
  }
  markers.profile = profile.Joined();
  return markers;
}

}  // namespace pictavo::pictures
