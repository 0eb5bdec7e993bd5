#pragma once
// The floor of a photograph's first frame: the part the screen shows, decoded
// alone by libjpeg (rows above skipped, columns either side cropped) into a
// buffer written before, the least any viewer could do.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace pictavo::bench {

// Milliseconds to decode the centre `screen` of the `file` into `buffer`
// (made on first use). Throws on a file libjpeg refuses.
double PartDecodeMilliseconds(const QByteArray& file, QSize screen, QImage& buffer);

}  // namespace pictavo::bench
