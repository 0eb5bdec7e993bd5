#pragma once
// The rows of a large JPEG decoded in two at once, on two processors. This
// thread skips to a row and writes the rows from there down to a row of
// hand-over; a thread beside it faults in their pages, then writes the rows
// above, skips to the hand-over and writes the rows from there. Most of a
// photograph's decode is the reading of its coded data, which is serial and
// which a skip still does, so the split lies as low as the first row wanted
// soon allows: the rows from there come about as soon as a part decoded
// alone, and the whole sooner than a decode from the top. The rows are
// those a decode from the top gives, pixel for pixel.
#include <QImage>

#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_session.h"

namespace pictavo::pictures {

// The row to split `session`'s picture at (`wanted`); 0 when it cannot be
// split: a progressive file would have all its data read and held twice,
// CMYK needs a pass of its own, and a split must lie inside the picture.
int JpegSplitRow(JpegSession& session, int wanted);

// Gives `output` its band: the rows of `image` from `top` to `bottom`
// (excluded), as a view, none copied.
void GiveBand(const JpegOutput& output, const QImage& image, int top, int bottom);

// Decodes `session`'s rows (its decode started, out as BGRX) into `image`
// through `bits`, split at `split` (from JpegSplitRow); `freshPages` when
// no row of `image` was written before. The band of `output` is the rows
// from `split` down to its `bandRows`. Raises what stopped either half.
void DecodeJpegInTwo(JpegSession& session, Bytes file, int split, const QImage& image, uchar* bits,
                     bool freshPages, const JpegOutput& output);

}  // namespace pictavo::pictures
