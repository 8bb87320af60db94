#pragma once
// The line a chart view hands to Qt Charts for a series on a lap axis: its points less those inside a
// flat run.
#include <QList>
#include <QPointF>

#include "graphs/chart_view.h"

namespace tarvik::test {

inline QList<QPointF> ShownLine(const QList<ChartPoint>& points) {
  QList<QPointF> line;
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (!InsideFlatRun(points, i)) line.append(QPointF(points.at(i).X, points.at(i).Y));
  }
  return line;
}

}  // namespace tarvik::test
