/*
 * Times two references: a whole TurboJPEG decode into memory already in use, and the first touch
 * of fresh pixel memory. The constructor reads the file and decodes it once, so the timed decodes
 * include no file reading and no first use of the buffer.
 */
#include "tools/bench/turbojpeg_reference.h"

#include <sys/mman.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/bench/figure.h"

namespace pictavo::bench {

JpegDecodeFloor::JpegDecodeFloor(const std::string& path) : path_(path), handle_(tjInitDecompress()) {
  std::ifstream in(path, std::ios::binary);
  file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int subsampling = 0, colourspace = 0;
  if (!handle_ || tjDecompressHeader3(handle_, file_.data(), file_.size(), &width_, &height_, &subsampling,
                                      &colourspace) != 0)
    throw std::runtime_error(path + ": not a JPEG");
  // Four bytes a pixel, as TJPF_BGRX and the row pitch in Decode() need.
  pixels_.resize(size_t(width_) * size_t(height_) * 4);
  Decode();
}

JpegDecodeFloor::~JpegDecodeFloor() {
  if (handle_) tjDestroy(handle_);
}

void JpegDecodeFloor::Decode() {
  if (tjDecompress2(handle_, file_.data(), file_.size(), pixels_.data(), width_, width_ * 4, height_, TJPF_BGRX, 0) !=
      0)
    throw std::runtime_error(path_ + ": " + tjGetErrorStr2(handle_));
}

double JpegDecodeFloor::DecodeMilliseconds() {
  const double ms = MillisecondsOf([this] { Decode(); });
  // The decode must not be optimised away: its pixels are looked at.
  volatile unsigned char seen = pixels_[pixels_.size() / 2];
  (void)seen;
  return ms;
}

double FreshPixelsMilliseconds(size_t bytes) {
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  return MillisecondsOf([&] {
    // Mapped anew each call, since an allocator could hand back pages already touched.
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("no memory for the pixels");
    auto* pixels = static_cast<volatile unsigned char*>(mapped);
    // One write makes the kernel supply a page: 10000 bytes with 4096-byte pages are touched at 0,
    // 4096 and 8192.
    for (size_t at = 0; at < bytes; at += page) pixels[at] = 1;
    ::munmap(mapped, bytes);
  });
}

}  // namespace pictavo::bench
