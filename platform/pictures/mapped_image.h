#pragma once
// Pixels of a large picture in memory mapped for it alone: given back to the
// system the moment the picture goes, whatever the allocator's thresholds,
// so that a long slideshow holds what it shows and no more. The pages come
// zero-filled from the system.
#include <QImage>

namespace pictavo::pictures {

// A null image when the memory cannot be had.
QImage NewMappedImage(int width, int height, QImage::Format format);

}  // namespace pictavo::pictures
