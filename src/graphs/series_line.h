#pragma once
// A series' line as a chart view draws it: its points less those inside a flat run (a point with both
// neighbours at its height), in the model's coordinates. The line drawn is the same, and a lap chart's car
// holding its place lap after lap costs no segments. A refresh that kept a series' first points
// recomputes only the line's tail, so that its cost follows the new points, not the race.
#include <QList>
#include <QPointF>

#include "graphs/chart_model.h"

namespace tarvik {

// Whether point `i` of a line lies inside a flat run: its neighbours on both sides are at its height
// and it lies between them, so the line drawn without it is the same.
bool InsideFlatRun(const QList<ChartPoint>& points, qsizetype i);

class SeriesLine {
 public:
  // Brings the line to `points`, of which the first `kept` are the points it was last brought to;
  // returns how many of the line's first points stayed.
  qsizetype Update(const QList<ChartPoint>& points, qsizetype kept);
  // Brings the line to `points`: the points it was last brought to after `added` new ones (a chart
  // listing the newest lap first). The line's points after its first stay; returns how many places they
  // moved on.
  qsizetype UpdatePrepended(const QList<ChartPoint>& points, qsizetype added);
  const QList<QPointF>& Points() const { return points_; }

 private:
  QList<QPointF> points_;
  QList<qsizetype> sources_;  // the index of each line point's model point
};

// Whether `at` lies on a straight line from `from` to `to` stroked `width` wide with square ends (the
// ends reach half the width beyond the points).
bool OnStroke(QPointF at, QPointF from, QPointF to, double width);

}  // namespace tarvik
