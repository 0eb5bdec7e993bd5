#pragma once
// How much drawing a metafile asks for, estimated from a record's outline
// before it is drawn, so that no record and no playback can take long: a
// forged file of a few KB can otherwise keep QPainter busy for minutes (a
// polygon whose few hundred edges each cross every row, a pen thousands of
// pixels wide along hundreds of segments).
#include <QPolygonF>
#include <QSize>
#include <chrono>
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

// What the outline leaves out, in the same nanoseconds, measured on
// records made to cost the most for their bytes.
// Building and rasterizing a point of a polygon, polyline or poly-polygon:
// 50 records of 65534 points took 0.72 s, about 220 ns a point.
constexpr double kWorkPerPoint = 250;
// Decoding a bitmap inside the file, a pixel: a 13000 x 13000 RLE bitmap of
// 165 KB took 0.13 to 0.15 s, the zero-filled pixels' page faults the most.
constexpr double kWorkPerDecodedPixel = 1;
// A glyph the font has not drawn before (rasterized, 40 us for kanji of 20
// to 85 pixels) and one drawn again from Qt's cache, beside its area.
constexpr double kWorkPerNewGlyph = 4e4;
constexpr double kWorkPerGlyph = 1500;
// A font made for a face, size and style not seen before: 20000 faces took
// 2.9 s, about 150 us each (the system's font matching).
constexpr double kWorkPerNewFont = 1.5e5;

// The cost of filling `outline` (device pixels; closed when `fill`) and of
// stroking it with a pen `penWidth` pixels wide (0: no pen; 1: a thin line).
DrawingCost OutlineCost(const std::vector<QPolygonF>& outline, bool fill, double penWidth, const QSize& picture);

// The work one playback may still do, in the same nanoseconds, and the
// time it may still take on the clock, for what the estimates miss. A
// record beyond one record's share is left out; once the playback's share
// or its time is spent, the rest of the file is.
class WorkAccount {
 public:
  // 50 ms a record, which also bounds how long a decode takes to notice it
  // was called off; 400 ms a playback, and 1 s on the clock. Real files
  // stay far inside: the costliest record of our sample metafiles is
  // estimated at about 2 ms.
  static constexpr double kPerRecord = 5e7;
  static constexpr double kPerPlayback = 4e8;
  static constexpr std::chrono::nanoseconds kTimeLimit = std::chrono::seconds(1);

  explicit WorkAccount(std::chrono::nanoseconds timeLimit = kTimeLimit)
      : deadline_(std::chrono::steady_clock::now() + timeLimit) {}

  // True when `work` may be done now (it is then counted).
  bool Afford(double work);
  // True when `work` could be afforded now, counting nothing: asked before
  // allocating what the work needs.
  bool Fits(double work);
  // True once the playback's share or its time is spent.
  bool Spent();

 private:
  std::chrono::steady_clock::time_point deadline_;
  double done_ = 0;
  bool spent_ = false;
};

}  // namespace pictavo::pictures
