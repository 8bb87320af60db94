#pragma once
// The look of the cars' series: the three series factories the chart builders create and style their
// series with, the window-wide line width and point size, the highlight of one series, the per-car
// graph style edits, the virtual-car entries of the gap chart and the removal of surplus series.
// Questions go through the Dialogs seam; nothing here needs a window.
#include <QString>
#include <optional>

#include "common/colours.h"
#include "graphs/chart_model.h"
#include "model/competitor_records.h"

namespace tarvik {

struct GraphAnalysis;
struct RefreshContext;

// The pointer style for a series position: circle, triangle, down triangle, left triangle, right
// triangle, diamond, rectangle, hexagon, donut, repeating (negative positions count from the end).
int PointerStyleForIndex(int n);

// A car's series colour: its graph colour when set, else its own car colour when that is not the
// default, else its palette colour by transponder id (the car colour when the palette is empty).
TColor CarSeriesColor(const TCompetitorInfo& car);

// The factories: with no series a new one is created and appended to the chart; with a series it is
// restyled for the car.
void StyleLineSeries(GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries* series);
void StyleBarSeries(GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries* series);
void StylePointSeries(GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries* series);

// What a builder does to begin a car's series: the series at SeriesCount (created first when the
// chart has fewer), restyled for the car, emptied, titled and with its line shown.
ChartSeries& StartCarSeries(RefreshContext& context, const TCompetitorInfo& car, ChartSeriesStyle style,
                            const QString& title);
// The same with the series' points kept, for a builder that continues them (CarLapWalk).
ChartSeries& ContinueCarSeries(RefreshContext& context, const TCompetitorInfo& car, ChartSeriesStyle style,
                               const QString& title);

// Removes every series that is not of the style, keeping the others in place.
void KeepSeriesOfStyle(ChartModel& chart, ChartSeriesStyle style);

// Removes the series beyond the car list.
void TrimSeries(GraphAnalysis& graph);

// Gives each car a colour clearly its own: a car's line that looks too much like a line of no car (a
// weather channel, a leader's lap line) or a car's line before it takes the palette's colour farthest
// from all of them, unless the user chose the car's colour. A car's further series (its drivers' lines,
// its lap-down lines, its virtual car) take the colour its line ends with; the lines of no car keep
// theirs.
void KeepSeriesColoursApart(GraphAnalysis& graph);

// "Line Width" (ask set: the menu item) and "Point Size": apply the window default to every series.
// A line width that is not an integer is reported and changes nothing; false then.
bool SetLineWidth(GraphAnalysis& graph, bool ask);
void SetPointSize(GraphAnalysis& graph, bool ask);

// A click on a series or a legend row: highlights that series (or, with Shift on the highlighted
// series, takes the highlight away). `clicked` is the point clicked on a series, none for the legend.
void HighlightSeries(GraphAnalysis& graph, int index, bool shift, const std::optional<ChartPoint>& clicked);

// The per-car edits of the highlighted series' car: colour, line width, pointer shape and size. Each
// is stored in CarColors.ini; true when the chart needs a redraw.
enum class CarGraphStyle { Color, LineWidth, Shape, ShapeSize };
bool EditCarGraphStyle(GraphAnalysis& graph, CarGraphStyle what);

// "Add Virtual Car": asks for the car (unless a series is highlighted) and its offset.
void AddVirtualCar(GraphAnalysis& graph);

}  // namespace tarvik
