#pragma once
// Shows a ChartModel with Qt Charts: one series per model series (line, points or bars), its title,
// colour and pen width; the bottom and left axes with their titles, scaled to the data, the left one
// inverted when the model says so. A refresh that only appended or replaced the last points of a
// series updates just those points.
#include <QChartView>

#include "graphs/chart_model.h"

namespace tarvik {

class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  // Rebuilds every series from the model.
  void Show(const ChartModel& model);
  // Brings one series up to date from its point `fromPoint` on; the others stay as they are.
  void UpdateSeries(const ChartModel& model, int series, int fromPoint);
  // The axes' ranges after the data changed.
  void ScaleAxes(const ChartModel& model);

 private:
  QAbstractSeries* MakeSeries(const ChartSeries& series);
};

}  // namespace tarvik
