#include "platform/pictures/wmf_work.h"

#include <QLineF>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace pictavo::pictures {

DrawingCost OutlineCost(const std::vector<QPolygonF>& outline, bool fill, double penWidth, const QSize& picture) {
  const QRectF area(QPointF(0, 0), QSizeF(picture));
  const double height = picture.height();
  // What lies beyond twice the picture's diagonal is clipped away.
  const double reach = 2 * std::hypot(picture.width(), picture.height());
  const bool widePen = penWidth > 1;
  double covered = 0;    // pixels covered or swept
  double crossings = 0;  // rows crossed by the edges the rasterizer fills
  QRectF bounds;
  double points = 0;
  for (const QPolygonF& polygon : outline) {
    points += double(polygon.size());
    if (polygon.isEmpty()) continue;
    bounds = bounds.united(polygon.boundingRect());
    for (qsizetype i = 1; i <= polygon.size(); ++i) {
      // Filled outlines are closed: the last point joins the first.
      if (i == polygon.size() && !fill) break;
      const QPointF a = polygon[i - 1], b = polygon[i % polygon.size()];
      const double rows = std::min(std::abs(b.y() - a.y()), height);
      const double length = std::min(QLineF(a, b).length(), reach);
      if (fill) crossings += rows;
      if (penWidth > 0) covered += length * (penWidth + 1);
      // A wide pen is filled as an outline of its own on both sides.
      if (widePen) crossings += 2 * std::min(rows + penWidth, height);
    }
  }
  const QRectF on = bounds.adjusted(-penWidth, -penWidth, penWidth, penWidth).intersected(area);
  if (fill) covered += on.width() * on.height();
  DrawingCost cost;
  cost.plain = kWorkPerPoint * points + covered + 150 * crossings;
  cost.antialiased = cost.plain + 450 * crossings * crossings / std::max(1.0, on.height());
  return cost;
}

bool WorkAccount::Afford(double work) {
  if (!Fits(work)) {
    if (work <= kPerRecord) spent_ = true;
    return false;
  }
  done_ += work;
  return true;
}

bool WorkAccount::Fits(double work) {
  return !Spent() && work <= kPerRecord && work <= kPerPlayback - done_;
}

bool WorkAccount::Spent() {
  if (!spent_ && std::chrono::steady_clock::now() >= deadline_) spent_ = true;
  return spent_;
}

}  // namespace pictavo::pictures
