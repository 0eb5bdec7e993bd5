#include <array>
#include <cstring>
#include <memory>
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
//
// Every string of the table was written out once already (the previous
// string and the first index after it), so a code is copied from where its
// string first appeared rather than walked back through its prefixes.
size_t DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, uint8_t* out, size_t count,
                 const DecodeContext& context) {
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  std::array<size_t, 4096> at{};       // where the string first appeared
  std::array<uint16_t, 4096> length{};  // 1 for the single indices
  for (int i = 0; i < clearCode; ++i) length[i] = 1;
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  int previous = -1;
  size_t previousAt = 0;
  size_t written = 0;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  size_t in = 0;
  uint32_t codes = 0;
  while (written < count) {
    if (++codes % 4096 == 0) context.CheckCancelled();  // a code writes at most 4096 indices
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
    if (previous < 0) {
      if (code >= clearCode) RefuseBroken("LZW code before any string");
    } else {
      if (code > nextCode || (code == nextCode && nextCode >= 4096)) RefuseBroken("LZW code out of range");
      if (nextCode < 4096) {
        // The previous string and the first index of this one, which is
        // about to follow it in the output.
        at[nextCode] = previousAt;
        length[nextCode] = uint16_t(length[previous] + 1);
        ++nextCode;
        if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
      }
    }
    const size_t take = std::min<size_t>(length[code], count - written);
    if (code < clearCode) {
      out[written] = uint8_t(code);
    } else if (at[code] + take <= written) {
      std::memcpy(out + written, out + at[code], take);
    } else {
      // The string just added, read while it is written: index by index.
      for (size_t k = 0; k < take; ++k) out[written + k] = out[at[code] + k];
    }
    previousAt = written;
    written += take;
    previous = code;
  }
  return written;
}

}  // namespace

QImage DecodeGif(Bytes file, DecodeContext& context) {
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
    // The frame's data joined is at most the file's size again.
    const ScopedTake joined(context, file.size - at, "GIF frame data");
    std::vector<uint8_t> data;
    ReadSubBlocks(file, at, &data);

    if (screenWidth == 0 || screenHeight == 0) {
      // Some writers leave the logical screen empty; the frame defines it.
      screenWidth = left + width;
      screenHeight = top + height;
    }
    const uint64_t framePixels = uint64_t(width) * uint64_t(height);
    // Every frame is counted as the picture it is, whatever screen it lands on.
    if (framePixels > 0) CheckSides(width, height);
    // An LZW code (9 bits or more) expands to at most 4096 pixels.
    if (framePixels > uint64_t(data.size()) * 4096 + 4096) RefuseBroken("LZW data too short for the frame");
    const uint64_t screenPixels = uint64_t(screenWidth) * uint64_t(screenHeight);
    if (screenPixels > 4 * framePixels + (uint64_t(1) << 22)) RefuseBroken("screen far larger than its picture");
    QImage canvas = NewImage(screenWidth, screenHeight, QImage::Format_ARGB32, context);
    if (framePixels == 0) return FinishImage(std::move(canvas));

    const ScopedTake frame(context, framePixels, "GIF frame");
    // Left uninitialised: the decode must write every index, or the frame is refused.
    const std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[framePixels]);
    if (!indices) RefuseTooLarge("no memory for the GIF frame");
    if (DecodeLzw(data, minCodeSize, indices.get(), framePixels, context) < framePixels)
      RefuseBroken("GIF frame data ends early");

    const bool interlaced = flags & 0x40;
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    int pass = 0, row = 0;
    for (int i = 0; i < height; ++i) {
      context.CheckCancelled();
      int y = i;
      if (interlaced) {
        while (row >= height && pass < 3) { ++pass; row = kPassStart[pass]; }
        y = row;
        row += kPassStep[pass];
      }
      const int cy = top + y;
      if (cy >= screenHeight) continue;
      QRgb* dst = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
      const uint8_t* src = indices.get() + size_t(i) * width;
      for (int x = 0; x < width && left + x < screenWidth; ++x) {
        if (src[x] != transparentIndex) dst[left + x] = palette.colours[src[x]];
      }
    }
    return FinishImage(std::move(canvas));
  }
}

}  // namespace pictavo::pictures
