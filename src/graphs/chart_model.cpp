/*
 * Resolves the colours points are drawn in, tells how point lists and series looks differ, and
 * works out the bounds an axis shows. Points can hold placeholder colours, which stay in the data
 * until they are resolved against their series' colour. The axis setters and the range calculation
 * work together through the automatic flags: a bound set by hand replaces the extent of the points
 * until its flag is set again.
 */
#include "graphs/chart_model.h"

#include <algorithm>
#include <limits>

#include "common/rounding.h"

namespace tarvik {

TColor ShownPointColor(TColor pointColour, TColor seriesColour) {
  if (pointColour == kSeriesColor) return seriesColour;
  if (pointColour == kBrightSeriesColor) return BrightenColor(seriesColour, 50);
  return pointColour;
}

int ChartPoint::ValueRow() const { return Row ? *Row : RoundToInt(X); }

double ChartSeries::MaxY() const {
  if (Points.isEmpty()) return 0;
  return std::max_element(Points.begin(), Points.end(),
                          [](const ChartPoint& a, const ChartPoint& b) { return a.Y < b.Y; })
      ->Y;
}

double ChartSeries::MinY() const {
  if (Points.isEmpty()) return 0;
  return std::min_element(Points.begin(), Points.end(),
                          [](const ChartPoint& a, const ChartPoint& b) { return a.Y < b.Y; })
      ->Y;
}

PointsChange ComparePoints(const QList<ChartPoint>& before, const QList<ChartPoint>& after) {
  // Lists that share their storage are equal, so the comparison point by point can be skipped.
  if (before.isSharedWith(after)) return PointsChange::Same;
  if (after.size() < before.size()) return PointsChange::Replaced;
  // An empty old list counts as a beginning of the new one, so the first points of a series are
  // reported as appended.
  if (std::equal(before.begin(), before.end(), after.begin())) {
    return after.size() == before.size() ? PointsChange::Same : PointsChange::Appended;
  }
  const qsizetype added = after.size() - before.size();
  // The old points must form the tail: going from laps 2, 1 to 3, 2, 1 adds one point and matches
  // from index 1.
  if (added > 0 && std::equal(before.begin(), before.end(), after.begin() + added))
    return PointsChange::Prepended;
  return PointsChange::Replaced;
}

bool SameLook(const ChartSeries& a, const ChartSeries& b) {
  return a.Name == b.Name && a.Title == b.Title && a.Style == b.Style && a.Color == b.Color &&
         a.PenWidth == b.PenWidth && a.LineVisible == b.LineVisible && a.Transparent == b.Transparent &&
         a.PointsVisible == b.PointsVisible && a.PointerStyle == b.PointerStyle &&
         a.PointSize == b.PointSize && a.PointerImage == b.PointerImage && a.XDateTime == b.XDateTime &&
         a.OnRightAxis == b.OnRightAxis;
}

void ChartAxis::SetMinimum(double value) {
  AutoMinimum = false;
  Minimum = value;
}

void ChartAxis::SetMaximum(double value) {
  AutoMaximum = false;
  Maximum = value;
}

int ChartModel::FindSeries(const QString& name) const {
  for (qsizetype i = 0; i < Series.size(); ++i) {
    if (Series.at(i).Name == name) return static_cast<int>(i);
  }
  return -1;
}

void ChartModel::AddTitleLine(const QString& line) { Title += Title.isEmpty() ? line : u'\n' + line; }

void ChartModel::KeepSeries(qsizetype count) {
  // A negative count empties the list.
  if (Series.size() > count) Series.resize(std::max<qsizetype>(count, 0));
}

std::pair<double, double> ChartModel::ShownRange(ChartDimension dimension) const {
  const bool x = dimension == ChartDimension::X;
  const bool right = dimension == ChartDimension::RightY;
  const ChartAxis& axis = x ? BottomAxis : right ? RightAxis : LeftAxis;
  // The bounds start crossed, so low still above high after the loop means that no point was seen.
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  for (const ChartSeries& series : Series) {
    // The bottom axis takes the points of both vertical axes; a vertical axis takes just its own.
    if (!x && series.OnRightAxis != right) continue;
    for (const ChartPoint& point : series.Points) {
      const double value = x ? point.X : point.Y;
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  if (low > high) {
    low = 0;
    high = 1;
  } else if (!x) {
    // Values from 10 to 30 give 9 to 31. A flat line has no span to take a twentieth of, so it
    // gets 1 on either side: 5 gives 4 to 6.
    const double room = high > low ? (high - low) / 20 : 1;
    low -= room;
    high += room;
  }
  // The two bounds are chosen independently, so a fixed minimum can stand beside an automatic
  // maximum.
  return {axis.AutoMinimum ? low : axis.Minimum, axis.AutoMaximum ? high : axis.Maximum};
}

bool ChartModel::UsesRightAxis() const {
  return std::any_of(Series.begin(), Series.end(),
                     [](const ChartSeries& series) { return series.OnRightAxis; });
}

}  // namespace tarvik
