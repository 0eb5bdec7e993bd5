#include "tools/bench/turbojpeg_reference.h"

#include <sys/mman.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tools/bench/figure.h"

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
  // Fresh and untouched, as a loader's new picture is: mapped for it, since
  // the allocator would hand a picture-sized block back from its last use.
  const size_t length = size_t(width) * size_t(height) * 4;
  void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::runtime_error(path + ": no memory for the pixels");
  const std::unique_ptr<void, std::function<void(void*)>> unmap(mapped, [length](void* p) { ::munmap(p, length); });
  auto* pixels = static_cast<unsigned char*>(mapped);
  if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), pixels, width, width * 4, height, TJPF_BGRX, 0) != 0)
    throw std::runtime_error(path + ": " + tjGetErrorStr2(handle.get()));
  const double ms = MillisecondsSince(start);
  // The decode must not be optimised away: its pixels are looked at.
  volatile unsigned char seen = pixels[length / 2];
  (void)seen;
  return ms;
}

}  // namespace pictavo::bench
