#include "tools/bench/turbojpeg_reference.h"

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pictavo::bench {

double TurboJpegDecodeMilliseconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<unsigned char> bytes(size_t(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (!handle || tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &width, &height, &subsampling,
                                     &colourspace) != 0)
    throw std::runtime_error(path + ": not a JPEG");
  // Fresh and untouched, as a loader's new picture is.
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[size_t(width) * size_t(height) * 4]);
  if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), pixels.get(), width, width * 4, height, TJPF_BGRX, 0) != 0)
    throw std::runtime_error(path + ": " + tjGetErrorStr2(handle.get()));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The decode must not be optimised away: its pixels are looked at.
  volatile unsigned char seen = pixels[size_t(width) * size_t(height) * 2];
  (void)seen;
  return ms;
}

}  // namespace pictavo::bench
