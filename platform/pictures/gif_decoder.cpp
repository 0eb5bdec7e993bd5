#include <array>
#include <vector>

#include "platform/pictures/decoders.h"

namespace pictavo::pictures {
namespace {

struct Palette {
  std::array<QRgb, 256> colours{};
  bool present = false;
};

// Reads the table at `at` and moves `at` past it.
Palette ReadColourTable(Bytes file, size_t& at, int sizeBits) {
  Palette palette;
  const size_t count = size_t(1) << (sizeBits + 1);
  file.Need(at, 3 * count, "short colour table");
  palette.colours.fill(qRgb(0, 0, 0));
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = file.data + at + 3 * i;
    palette.colours[i] = qRgb(p[0], p[1], p[2]);
  }
  palette.present = true;
  at += 3 * count;
  return palette;
}

// Joins a chain of data sub-blocks; returns the offset after the terminator.
size_t ReadSubBlocks(Bytes file, size_t at, std::vector<uint8_t>* into) {
  while (true) {
    const uint8_t length = file.U8(at++);
    if (length == 0) return at;
    file.Need(at, length, "short data block");
    if (into) into->insert(into->end(), file.data + at, file.data + at + length);
    at += length;
  }
}

size_t SkipSubBlocks(Bytes file, size_t at) { return ReadSubBlocks(file, at, nullptr); }

// LZW as GIF uses it: variable code width up to 12 bits, clear and end
// codes, deferred clear when the table is full. Writes at most `count`
// indices and stops there; the caller checks the frame was filled.
size_t DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, uint8_t* out, size_t count) {
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  std::array<uint16_t, 4096> prefix{};
  std::array<uint8_t, 4096> suffix{};
  std::array<uint8_t, 4096> first{};
  std::array<uint16_t, 4096> length{};
  for (int i = 0; i < clearCode; ++i) {
    suffix[i] = uint8_t(i);
    first[i] = uint8_t(i);
    length[i] = 1;
  }
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  int previous = -1;
  size_t written = 0;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  size_t in = 0;
  while (written < count) {
    while (bitCount < codeSize && in < data.size()) {
      bitBuffer |= uint32_t(data[in++]) << bitCount;
      bitCount += 8;
    }
    if (bitCount < codeSize) break;
    const int code = int(bitBuffer & ((1u << codeSize) - 1));
    bitBuffer >>= codeSize;
    bitCount -= codeSize;
    if (code == clearCode) {
      codeSize = minCodeSize + 1;
      nextCode = endCode + 1;
      previous = -1;
      continue;
    }
    if (code == endCode) break;
    int emitted = code;
    if (previous < 0) {
      if (code >= clearCode) RefuseBroken("LZW code before any string");
    } else {
      if (code > nextCode || (code == nextCode && nextCode >= 4096)) RefuseBroken("LZW code out of range");
      if (nextCode < 4096) {
        const int head = code == nextCode ? first[previous] : first[code];
        prefix[nextCode] = uint16_t(previous);
        suffix[nextCode] = uint8_t(head);
        first[nextCode] = first[previous];
        length[nextCode] = uint16_t(length[previous] + 1);
        ++nextCode;
        if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
      }
    }
    // Strings are linked last character first; keep the part that fits.
    const size_t len = length[emitted];
    const size_t take = std::min<size_t>(len, count - written);
    int c = emitted;
    for (size_t s = len - take; s > 0; --s) c = prefix[c];
    for (size_t k = take; k > 0; --k) {
      out[written + k - 1] = suffix[c];
      c = prefix[c];
    }
    written += take;
    previous = code;
  }
  return written;
}

}  // namespace

QImage DecodeGif(Bytes file) {
  file.Need(0, 13, "short GIF header");
  int screenWidth = file.U16(6);
  int screenHeight = file.U16(8);
  const uint8_t screenFlags = file.U8(10);
  size_t at = 13;
  Palette global;
  if (screenFlags & 0x80) global = ReadColourTable(file, at, screenFlags & 7);
  int transparentIndex = -1;
  while (true) {
    const uint8_t introducer = file.U8(at++);
    if (introducer == 0x3B) RefuseBroken("GIF without an image");
    if (introducer == 0x21) {
      const uint8_t label = file.U8(at++);
      if (label == 0xF9) {
        const uint8_t size = file.U8(at);
        if (size >= 4 && (file.U8(at + 1) & 1)) transparentIndex = file.U8(at + 4);
      }
      at = SkipSubBlocks(file, at);
      continue;
    }
    if (introducer != 0x2C) RefuseBroken("unknown GIF block");
    file.Need(at, 9, "short image descriptor");
    const int left = file.U16(at), top = file.U16(at + 2);
    const int width = file.U16(at + 4), height = file.U16(at + 6);
    const uint8_t flags = file.U8(at + 8);
    at += 9;
    Palette palette = global;
    if (flags & 0x80) palette = ReadColourTable(file, at, flags & 7);
    if (!palette.present) {
      // No colour table at all: show the indices as greys.
      for (int i = 0; i < 256; ++i) palette.colours[i] = qRgb(i, i, i);
    }
    const int minCodeSize = file.U8(at++);
    if (minCodeSize < 1 || minCodeSize > 11) RefuseBroken("bad LZW code size");
    std::vector<uint8_t> data;
    ReadSubBlocks(file, at, &data);

    if (screenWidth == 0 || screenHeight == 0) {
      // Some writers leave the logical screen empty; the frame defines it.
      screenWidth = left + width;
      screenHeight = top + height;
    }
    const uint64_t framePixels = uint64_t(width) * uint64_t(height);
    // An LZW code (9 bits or more) expands to at most 4096 pixels.
    if (framePixels > uint64_t(data.size()) * 4096 + 4096) RefuseBroken("LZW data too short for the frame");
    const uint64_t screenPixels = uint64_t(screenWidth) * uint64_t(screenHeight);
    if (screenPixels > 4 * framePixels + (uint64_t(1) << 22)) RefuseBroken("screen far larger than its picture");
    QImage canvas = NewImage(screenWidth, screenHeight, QImage::Format_ARGB32);
    if (framePixels == 0) return FinishImage(canvas);

    std::vector<uint8_t> indices(framePixels);
    if (DecodeLzw(data, minCodeSize, indices.data(), indices.size()) < indices.size())
      RefuseBroken("GIF frame data ends early");

    const bool interlaced = flags & 0x40;
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    int pass = 0, row = 0;
    for (int i = 0; i < height; ++i) {
      int y = i;
      if (interlaced) {
        while (row >= height && pass < 3) { ++pass; row = kPassStart[pass]; }
        y = row;
        row += kPassStep[pass];
      }
      const int cy = top + y;
      if (cy >= screenHeight) continue;
      QRgb* dst = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
      const uint8_t* src = indices.data() + size_t(i) * width;
      for (int x = 0; x < width && left + x < screenWidth; ++x) {
        if (src[x] != transparentIndex) dst[left + x] = palette.colours[src[x]];
      }
    }
    return FinishImage(canvas);
  }
}

}  // namespace pictavo::pictures
