#pragma once
// How much drawing a metafile asks for, estimated from a record's outline
// before it is drawn, so that no record and no playback can take long: a
// forged file of a few KB can otherwise keep QPainter busy for minutes (a
// polygon whose few hundred edges each cross every row, a pen thousands of
// pixels wide along hundreds of segments).
#include <QPolygonF>
#include <QSize>
#include <vector>

namespace pictavo::pictures {

// Estimated nanoseconds of Qt's raster engine, measured on zig-zag
// polygons, wide pens and full-picture fills at 4000 x 3000.
struct DrawingCost {
  // Without antialiasing: about a nanosecond a pixel covered or swept by
  // the pen, and 150 for every row an edge crosses (edges are sorted per row).
  double plain = 0;
  // With it: Qt's antialiasing rasterizer grows with the square of the
  // edges crossing each row, about 450 ns per crossing times crossings per row.
  double antialiased = 0;
};

// The cost of filling `outline` (device pixels; closed when `fill`) and of
// stroking it with a pen `penWidth` pixels wide (0: no pen; 1: a thin line).
DrawingCost OutlineCost(const std::vector<QPolygonF>& outline, bool fill, double penWidth, const QSize& picture);

// The work one playback may still do, in the same nanoseconds. A record
// beyond one record's share is left out; once the playback's share is
// spent, the rest of the file is.
class WorkAccount {
 public:
  // 50 ms a record, which also bounds how long a decode takes to notice it
  // was called off; 400 ms a playback. Real files stay far inside: the
  // costliest record of our sample metafiles is estimated at about 2 ms.
  static constexpr double kPerRecord = 5e7;
  static constexpr double kPerPlayback = 4e8;

  // True when `work` may be done now (it is then counted).
  bool Afford(double work);
  bool Spent() const { return spent_; }

 private:
  double done_ = 0;
  bool spent_ = false;
};

}  // namespace pictavo::pictures
