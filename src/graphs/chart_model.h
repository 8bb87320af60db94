#pragma once
// A chart as the chart builders make it, without a window: titles, two axes, the chart's colours and
// its series (name, title, style, colour, pen, pointers and points, each point with its own colour,
// label and value-table row). ChartView shows one through Qt Charts; the builders, the value table and
// the chart template work on this alone, so they are tested without a window.
#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "common/colours.h"

namespace tarvik {

// A point given this colour is drawn in its series' own colour.
constexpr TColor kSeriesColor = 0x20000000;
// A point given this colour is drawn in its series' colour brightened by half (the laps a line is
// extrapolated by), so that it follows the series when the series takes another colour.
constexpr TColor kBrightSeriesColor = 0x20000001;

// The colour a point is drawn in, on a series of `seriesColour`.
TColor ShownPointColor(TColor pointColour, TColor seriesColour);

// Pointer (marker) styles, numbered as the per-car graph settings and chart templates store them.
enum class TPointerStyle {
  Rectangle = 0,
  Circle = 1,
  Triangle = 2,
  DownTriangle = 3,
  Cross = 4,
  DiagCross = 5,
  Star = 6,
  Diamond = 7,
  SmallDot = 8,
  Nothing = 9,
  LeftTriangle = 10,
  RightTriangle = 11,
  Hexagon = 12,
  Visual = 13,
  Donut = 14,
  Arrow = 15,
};

enum class ChartSeriesStyle { Line, Points, Bars };

struct ChartPoint {
  double X = 0;
  double Y = 0;
  QString Label{};
  TColor Color = kSeriesColor;
  // The value-table row the point fills (its lap, or its place once sorted); none: X rounded.
  std::optional<int> Row{};

  int ValueRow() const;
  bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
  QString Name{};   // the series' key within its chart
  QString Title{};  // what the legend, the value table and the highlight show
  ChartSeriesStyle Style = ChartSeriesStyle::Line;
  std::optional<TColor> Color{};  // none: the chart picks one
  int PenWidth = 1;
  bool LineVisible = true;   // the line between the points is drawn
  bool Transparent = false;  // drawn fully transparent (a window line width below 1)
  bool PointsVisible = false;
  int PointerStyle = static_cast<int>(TPointerStyle::Circle);  // kept as entered, also outside the enum
  int PointSize = 3;
  QImage PointerImage{};       // drawn in place of the pointer when not null (car-number pictures)
  bool XDateTime = false;    // x values are fractions of a day, shown as clock times
  bool OnRightAxis = false;  // y values on the right axis (the weather overlays), else the left one
  // The number of the car whose colour the series wears: its own line, or a further line of the car (a
  // driver's line, its virtual car, its lap-down lines); empty for a line of no car (a leader's lap
  // line, a weather channel), which keeps the colour it is given.
  QString Car{};
  QList<ChartPoint> Points{};

  // The largest and smallest y value; 0 for a series without points.
  double MaxY() const;
  double MinY() const;
};

struct ChartAxis {
  QString Title;
  // Each bound is computed from the points while automatic; the view writes back the bounds it
  // shows, so the fixed values below are the ones in force after a repaint.
  bool AutoMinimum = true;
  bool AutoMaximum = true;
  double Minimum = 0;
  double Maximum = 0;
  bool DateTime = false;  // labels are clock times of day fractions
  bool PointLabels = false;  // labels are the points' own, at their x (a lap and a timing line)
  QString DateTimeFormat = QStringLiteral("h:mm:ss");
  int LabelAngle = 0;
  double Increment = 0;  // the smallest label step; 0: the view chooses
  bool Inverted = false;

  bool Automatic() const { return AutoMinimum && AutoMaximum; }
  void SetAutomatic() { AutoMinimum = AutoMaximum = true; }
  void SetMinimum(double value);
  void SetMaximum(double value);
};

// The chart's own colours: background, back wall, the side walls, lines (frame, axes, grids, ticks)
// and texts (labels, titles, legend).
struct ChartLook {
  TColor Color = kWhite;
  TColor BackWallColor = kWhite;
  bool BackWallVisible = false;
  TColor WallColor = 0x0098FF;
  TColor LineColor = 0x483226;
  TColor TextColor = 0xA28A7E;
};

enum class ChartDimension { X, Y, RightY };

// How a series' points differ from the points it had: the same, new points after or before the old
// ones (a chart listing the newest lap first), or changed otherwise.
enum class PointsChange { Same, Appended, Prepended, Replaced };
PointsChange ComparePoints(const QList<ChartPoint>& before, const QList<ChartPoint>& after);

// True when two series draw the same apart from their points.
bool SameLook(const ChartSeries& a, const ChartSeries& b);

struct ChartModel {
  QString Title;  // lines joined by "\n"
  QString SubTitle;
  ChartAxis BottomAxis;
  ChartAxis LeftAxis;
  ChartAxis RightAxis;  // shown while a series is on it
  ChartLook Look;
  QList<ChartSeries> Series;

  // Index of the series with this name, or -1.
  int FindSeries(const QString& name) const;
  void AddTitleLine(const QString& line);
  // Removes series from the end until `count` are left.
  void KeepSeries(qsizetype count);
  // The bounds the axis of x (the bottom axis) or y (the left or the right axis) shows: each fixed
  // bound, and for an automatic one the extent of the points on that axis (y with a twentieth of the
  // span as room); 0 to 1 without points.
  std::pair<double, double> ShownRange(ChartDimension dimension) const;
  bool UsesRightAxis() const;
};

}  // namespace tarvik
