#pragma once
// Shows a ChartModel with Qt Charts: titles, the axes (laps and values, or clock times, and a right value
// axis while a series is on it), one line
// series per model series with its legend entry, and over them the pointers in each point's own colour
// and shape (Qt Charts draws one marker colour per series). Behind the series it paints the chart's
// walls and any bands and marker it is given. A series without a colour of its own takes the chart's
// automatic one. A refresh that only appended or replaced the last points of a series passes just
// those points to Qt Charts (UpdateSeries, then ScaleAxes). Clicks on a series, a legend entry, an axis
// or the title and Shift with the wheel come out as signals; the view changes no model itself.
#include <QChartView>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <optional>

#include "graphs/chart_decorations.h"
#include "graphs/chart_model.h"

class QAbstractAxis;
class QDateTimeAxis;
class QPrinter;
class QValueAxis;
class QXYSeries;

namespace tarvik {

class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  // Shows the chart; series are reused by position.
  void Show(const ChartModel& chart);
  // Brings one series shown up to date with the chart's from its point `fromPoint` on; the other
  // series, the titles and the axes stay as they are.
  void UpdateSeries(const ChartModel& chart, int series, int fromPoint);
  // The axes' ranges and labels after UpdateSeries changed the points.
  void ScaleAxes();
  const ChartModel& Shown() const { return model_; }
  // Painted behind the series: yellow bands between bottom-axis positions and a marker at one.
  void SetBackdrop(const QList<AxisSpan>& bands, std::optional<double> marker);
  void SetHint(const QString& hint, bool show);

  // The chart as a picture at its size on screen.
  QImage Picture();
  // Prints the chart on one page of the printer, within the program's print margins (inches, turned
  // into pixels with the printer's horizontal and vertical resolution) and then the chart's own margins
  // (percent of what is left: left, top, right, bottom).
  void Print(QPrinter& printer, const QMarginsF& chartMargins);

  // The Qt series of a model series, for tests; none beyond the series shown.
  QXYSeries* SeriesAt(int index) const;

 signals:
  void SeriesClicked(int index, const ChartPoint& point, Qt::KeyboardModifiers modifiers);
  void LegendClicked(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void LeftAxisClicked();
  void BottomAxisClicked();
  void TitleClicked();
  void ChartClicked();
  void ChartDoubleClicked();
  // Shift and the wheel: the cursor's distance below the left axis' top end and the axis' length.
  void LeftAxisWheel(double fromTop, double length, int delta);

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ShowTitlesAndColours();
  void ShowAxes();
  void ShowSeries();
  QXYSeries* SeriesFor(int index);
  QColor SeriesColour(int index) const;
  QPointF AxisPoint(const ChartPoint& point) const;
  // A bottom-axis position (a lap, or a fraction of a day) as the Qt axis holds it.
  double AxisX(double x) const;
  double ModelX(double axisX) const;
  void PaintPointers(QPainter& painter, int index) const;
  void ConnectLegend();

  ChartModel model_;
  QList<AxisSpan> bands_;
  std::optional<double> marker_;
  QList<QXYSeries*> series_;
  QList<QColor> automatic_colours_;  // the colour the chart gave each series when it was added
  QValueAxis* left_ = nullptr;
  QValueAxis* right_ = nullptr;
  QList<bool> on_right_;  // the vertical axis each Qt series is attached to
  QValueAxis* bottom_values_ = nullptr;
  QDateTimeAxis* bottom_times_ = nullptr;
  QAbstractAxis* bottom_ = nullptr;
  Qt::MouseButton pressed_ = Qt::NoButton;
};

}  // namespace tarvik
