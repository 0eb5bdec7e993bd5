#pragma once
// A picture's thumbnail: its pixels made to fit a square, as a PNG file.
#include <QByteArray>
#include <QImage>
#include <string>

#include "platform/runtime/picture.h"

namespace pictavo::thumbnailer {

// The picture in a file (picture_library.h, with its errors). A metafile
// smaller than `size` is drawn again to fit it: lines and text stay sharp at
// any size, where enlarging pixels would blur them. Only when the first
// drawing was quick, so that both fit in the thumbnailer's time.
Picture LoadToFit(const std::string& path, int size);

// The picture scaled down, smoothly and keeping its proportions, so that its
// longer side is `size` pixels (a side never below one pixel); a picture that
// already fits is kept as it is, as the desktop's thumbnailers keep it.
QImage ThumbnailOf(const QImage& picture, int size);

// The image as a PNG file's bytes. Raises 7 when it cannot be encoded.
QByteArray PngOf(const QImage& image);

}  // namespace pictavo::thumbnailer
