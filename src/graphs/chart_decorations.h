#pragma once
// What the graph window draws and asks besides the series: the yellow bands behind caution laps, the
// marker where extrapolated laps begin, the axis ranges set by clicking an axis or "Set Min/Max", the
// vertical zoom by Shift and the mouse wheel, and the light and dark chart colours. Positions are on
// the bottom axis: lap numbers, or times as fractions of a day.
#include <QList>
#include <optional>

#include "graphs/chart_model.h"

namespace tarvik {

struct GraphAnalysis;

struct AxisSpan {
  double From = 0;
  double To = 0;
  bool operator==(const AxisSpan&) const = default;
};

// The caution bands of a race with "Lap Status": by the team car's laps, its class leader's or the
// leader's flag on each lap. On the time axes a lap-chart leader without a time of day gets one (its
// elapsed time plus the session start), kept in the lap chart.
QList<AxisSpan> CautionBands(GraphAnalysis& graph);

// Where the extrapolated laps begin: the team car's (or the session's) current position on the bottom
// axis; none unless the gap chart of a race extrapolates.
std::optional<double> ExtrapolationMarker(const GraphAnalysis& graph);

// A click on the bottom axis: the lowest and highest lap (or time) to show, asked in turn. An answer of
// 0, or one beyond the axis maximum, makes that bound automatic again and unlocks the scale; any
// other locks the scale at it. An answer that is not a number stops there.
void AskBottomAxisRange(GraphAnalysis& graph);

// "Set Min/Max" and a click on the left axis: the largest and smallest value asked in turn (the gap
// chart with "Leader On Top" asks for the inverted bounds). False when an answer is not a number:
// nothing is applied then.
bool SetMinMax(GraphAnalysis& graph);

// Shift and the mouse wheel over the chart: narrows (delta above 0) or widens the left axis around the
// cursor, `fromTop` pixels below the axis' top end on an axis `length` pixels long.
void ZoomLeftAxis(ChartModel& chart, double fromTop, double length, int delta);

// "Dark Mode": black background and white texts, or the reverse.
void ApplyDarkMode(ChartLook& look, bool dark);

}  // namespace tarvik
