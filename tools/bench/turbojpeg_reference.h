#pragma once
// The references of the JPEG figures, straight through TurboJPEG.
//
// JpegDecodeFloor is the least any JPEG loader must do: the file already in
// memory, the decompressor made, the pixels decoded into a buffer that an
// earlier decode has already touched, four bytes a pixel as the program
// paints them. Whatever a loader spends beyond it is its own (reading the
// file, taking memory for a new picture, its own checks).
//
// FreshPixelsMilliseconds is the part of that which a new picture's memory
// costs: a fresh mapping of the picture's size, every page faulted in by a
// write as a decode's first pass does, and given back.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::bench {

class JpegDecodeFloor {
 public:
  // Reads the file and decodes it once, so that the buffer is touched;
  // throws std::runtime_error when it is no JPEG.
  explicit JpegDecodeFloor(const std::string& path);
  ~JpegDecodeFloor();
  JpegDecodeFloor(const JpegDecodeFloor&) = delete;
  JpegDecodeFloor& operator=(const JpegDecodeFloor&) = delete;

  double DecodeMilliseconds();
  size_t PixelBytes() const { return pixels_.size(); }

 private:
  void Decode();

  std::string path_;
  std::vector<unsigned char> file_;
  void* handle_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;
};

double FreshPixelsMilliseconds(size_t bytes);

}  // namespace pictavo::bench
