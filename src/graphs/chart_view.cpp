#include "graphs/chart_view.h"

#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace tarvik {
namespace {

QValueAxis* Axis(QChart& chart, Qt::Alignment alignment) {
  const QList<QAbstractAxis*> axes = chart.axes(alignment == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QChartView(new QChart, parent) {
  setRenderHint(QPainter::Antialiasing);
  auto* bottom = new QValueAxis(chart());
  auto* left = new QValueAxis(chart());
  bottom->setLabelFormat(QStringLiteral("%d"));
  left->setLabelFormat(QStringLiteral("%d"));
  chart()->addAxis(bottom, Qt::AlignBottom);
  chart()->addAxis(left, Qt::AlignLeft);
}

QAbstractSeries* ChartView::MakeSeries(const ChartSeries& series) {
  QXYSeries* shown = series.Style == ChartSeriesStyle::Line ? static_cast<QXYSeries*>(new QLineSeries)
                                                            : static_cast<QXYSeries*>(new QScatterSeries);
  shown->setName(series.Title);
  QPen pen = shown->pen();
  pen.setWidth(series.PenWidth);
  if (series.Color) pen.setColor(ColorToQColor(*series.Color));
  shown->setPen(pen);
  if (series.Color) shown->setColor(ColorToQColor(*series.Color));
  shown->replace(series.Points);
  return shown;
}

void ChartView::Show(const ChartModel& model) {
  QChart& shown = *chart();
  shown.removeAllSeries();
  shown.setTitle(model.Title);
  Axis(shown, Qt::AlignBottom)->setTitleText(model.BottomAxisTitle);
  Axis(shown, Qt::AlignLeft)->setTitleText(model.LeftAxisTitle);
  Axis(shown, Qt::AlignLeft)->setReverse(model.LeftAxisInverted);
  for (const ChartSeries& series : model.Series) {
    QAbstractSeries* added = MakeSeries(series);
    shown.addSeries(added);
    added->attachAxis(Axis(shown, Qt::AlignBottom));
    added->attachAxis(Axis(shown, Qt::AlignLeft));
  }
  ScaleAxes(model);
}

void ChartView::UpdateSeries(const ChartModel& model, int series, int fromPoint) {
  const QList<QAbstractSeries*> all = chart()->series();
  if (series < 0 || series >= all.size() || series >= model.Series.size()) return;
  auto* shown = qobject_cast<QXYSeries*>(all.at(series));
  const QList<QPointF>& points = model.Series.at(series).Points;
  const int keep =
      std::clamp(fromPoint, 0, static_cast<int>(std::min<qsizetype>(shown->count(), points.size())));
  if (shown->count() > keep) shown->removePoints(keep, shown->count() - keep);
  shown->append(points.mid(keep));
}

void ChartView::ScaleAxes(const ChartModel& model) {
  double minX = 0, maxX = 1, minY = 0, maxY = 1;
  bool any = false;
  for (const ChartSeries& series : model.Series) {
    for (const QPointF& point : series.Points) {
      minX = any ? std::min(minX, point.x()) : point.x();
      maxX = any ? std::max(maxX, point.x()) : point.x();
      minY = any ? std::min(minY, point.y()) : point.y();
      maxY = any ? std::max(maxY, point.y()) : point.y();
      any = true;
    }
  }
  Axis(*chart(), Qt::AlignBottom)->setRange(minX, std::max(maxX, minX + 1));
  Axis(*chart(), Qt::AlignLeft)->setRange(minY, std::max(maxY, minY + 1));
}

}  // namespace tarvik
