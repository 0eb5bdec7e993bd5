#pragma once
// Pixels of a large picture in memory mapped for it alone: given back to the
// system the moment the picture goes, whatever the allocator's thresholds,
// so that a long slideshow holds what it shows and no more. The pages come
// zero-filled from the system.
#include <QImage>
#include <atomic>
#include <thread>

namespace pictavo::pictures {

// A null image when the memory cannot be had.
QImage NewMappedImage(int width, int height, QImage::Format format);

// Faults in the pages of a fresh image from its top, on a thread of its
// own, while the decode writes it on another: a photograph's first touch
// costs about as much as half its decode (96 MB took 45 ms, measured), and
// a processor beside the decode does it sooner, without writing a byte.
// Older kernels than 5.14 refuse it; their decodes fault alone.
// Stops and is waited for when it goes; keep the image alive until then.
class PagesFaultedAhead {
 public:
  explicit PagesFaultedAhead(const QImage& image);
  ~PagesFaultedAhead();
  PagesFaultedAhead(const PagesFaultedAhead&) = delete;
  PagesFaultedAhead& operator=(const PagesFaultedAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace pictavo::pictures
