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

// Faults in the pages of a fresh image on a thread of its own, in the order
// a decode of that EXIF orientation writes them, while the decode writes it
// on another: a photograph's first touch costs about half its decode (96 MB
// took 45 ms), and a processor beside does it sooner, writing no byte.
// Older kernels than 5.14 refuse it; their decodes fault alone.
// Stops and is waited for when it goes; keep the image alive until then.
class PagesFaultedAhead {
 public:
  PagesFaultedAhead(const QImage& image, int orientation);
  ~PagesFaultedAhead();
  PagesFaultedAhead(const PagesFaultedAhead&) = delete;
  PagesFaultedAhead& operator=(const PagesFaultedAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace pictavo::pictures
