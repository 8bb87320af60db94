#pragma once
// A chart as the chart builders make it, without a window: titles, axes and series (title, style,
// colour, pen width, points). A ChartView shows one; builders and their tests work on this alone.
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

#include "common/colours.h"

namespace tarvik {

enum class ChartSeriesStyle { Line, Points, Bars };

struct ChartSeries {
  QString Name;   // the series' key within its chart
  QString Title;  // what the legend and copies show
  ChartSeriesStyle Style = ChartSeriesStyle::Line;
  std::optional<TColor> Color;  // none: the chart picks one
  int PenWidth = 1;
  QList<QPointF> Points;  // in x order
};

struct ChartModel {
  QString Title;
  QString BottomAxisTitle;
  QString LeftAxisTitle;
  bool LeftAxisInverted = false;
  QList<ChartSeries> Series;

  // Index of the series with this name, or -1.
  int FindSeries(const QString& name) const;
};

}  // namespace tarvik
