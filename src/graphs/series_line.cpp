#include "graphs/series_line.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace tarvik {

bool InsideFlatRun(const QList<ChartPoint>& points, qsizetype i) {
  if (i == 0 || i + 1 >= points.size()) return false;
  const ChartPoint& before = points.at(i - 1);
  const ChartPoint& point = points.at(i);
  const ChartPoint& after = points.at(i + 1);
  return before.Y == point.Y && after.Y == point.Y &&
         ((before.X <= point.X && point.X <= after.X) || (before.X >= point.X && point.X >= after.X));
}

qsizetype SeriesLine::Update(const QList<ChartPoint>& points, qsizetype kept) {
  // Whether a point lies inside a flat run depends on its neighbours: the last kept point's may change.
  const qsizetype from = std::clamp<qsizetype>(kept - 1, 0, points.size());
  const qsizetype stayed = std::lower_bound(sources_.begin(), sources_.end(), from) - sources_.begin();
  points_.resize(stayed);
  sources_.resize(stayed);
  for (qsizetype i = from; i < points.size(); ++i) {
    if (InsideFlatRun(points, i)) continue;
    points_.append(QPointF(points.at(i).X, points.at(i).Y));
    sources_.append(i);
  }
  return stayed;
}

qsizetype SeriesLine::UpdatePrepended(const QList<ChartPoint>& points, qsizetype added) {
  // The former first point has a neighbour before it now: whether it lies inside a flat run may change.
  QList<QPointF> front;
  QList<qsizetype> frontSources;
  for (qsizetype i = 0; i <= added && i < points.size(); ++i) {
    if (InsideFlatRun(points, i)) continue;
    front.append(QPointF(points.at(i).X, points.at(i).Y));
    frontSources.append(i);
  }
  points_.remove(0, std::min<qsizetype>(points_.size(), 1));
  sources_.remove(0, std::min<qsizetype>(sources_.size(), 1));
  for (qsizetype& source : sources_) source += added;
  // QList keeps room before its first element for prepends: each costs no move of the rest.
  for (qsizetype i = front.size() - 1; i >= 0; --i) {
    points_.prepend(front.at(i));
    sources_.prepend(frontSources.at(i));
  }
  return front.size() - 1;
}

bool OnStroke(QPointF at, QPointF from, QPointF to, double width) {
  const double half = width / 2;
  const QLineF line(from, to);
  const double length = line.length();
  const QPointF offset = at - from;
  if (length == 0) return std::abs(offset.x()) <= half && std::abs(offset.y()) <= half;
  // The point in the line's own frame: along it from `from`, and across it.
  const double along = (offset.x() * line.dx() + offset.y() * line.dy()) / length;
  const double across = (offset.y() * line.dx() - offset.x() * line.dy()) / length;
  return along >= -half && along <= length + half && std::abs(across) <= half;
}

}  // namespace tarvik
