#pragma once
// What the chart builders share: the session's time unit, a car's series title, the point colours of
// yellow laps, pit laps and tyres, the horizontal axis by option, the x value and label of a time on
// that axis, and the lap speed.
#include <QString>
#include <cstdint>

#include "common/colours.h"
#include "graphs/chart_model.h"
#include "model/competitor_records.h"

namespace tarvik {

struct GraphAnalysis;

// The point colours of the lap markers.
constexpr TColor kYellowLapColor = 0x00FFFF;
constexpr TColor kPitLapColor = 0x0000FF;
constexpr TColor kPushToPassColor = 0x00FF00;
constexpr TColor kWetTireColor = 0xFFFF00;
constexpr TColor kOtherTireColor = 0x000000;

// Time units per millisecond of the live session; a session that has not said counts as 1.
int32_t SessionTimeFactor();

// The car number, then "-" and the last name with "Driver Name", then "-" and the engine with "Make".
QString CarSeriesTitle(const GraphAnalysis& graph, const TCompetitorInfo& car);

// The colour of a lap's point under "Yellow Laps" (a track status starting with "Y") and "Pit Stops"
// (lap status "P"); the series colour otherwise.
TColor LapMarkerColor(const GraphAnalysis& graph, const QString& trackStatus, const QString& lapStatus);
// Under "Tire Type": the alternate tyre colour for a tyre type with "A", aqua with "W", else black.
TColor TireColor(const QString& tireType);

// The horizontal axis the options choose.
enum class HorizontalAxis { Lap, TimeOfDay, ElapsedTime };
HorizontalAxis ChosenHorizontalAxis(const GraphAnalysis& graph);
// Titles the bottom axis "Lap", "Time Of Day" or "Elapsed Time"; the time axes show "h:mm:ss" at 45
// degrees with labels at least `timeIncrement` (a fraction of a day) apart.
void SetHorizontalAxis(ChartAxis& axis, HorizontalAxis kind, double timeIncrement);
// A time in time units as a fraction of a day, and its compact clock text ("1:02:03").
double TimeUnitsToDays(double units);
QString TimeUnitsLabel(double units);
// Fixes the bottom axis at the "Time Range" bounds (seconds since midnight; 0 leaves a bound
// automatic); on the elapsed-time axis each bound is taken relative to the session start first.
void ApplyTimeRange(const GraphAnalysis& graph, ChartAxis& axis, HorizontalAxis kind, bool absoluteElapsed);
bool TimeRangeSet(const GraphAnalysis& graph);

// The lap time in seconds, or with "Graph Speed" and a known track length the lap speed (km/h when
// the session is metric, else mph).
double LapValue(const GraphAnalysis& graph, int64_t lapTime);
bool DrawsSpeed(const GraphAnalysis& graph);

// The left axis range test of the lap time charts: always true with "Include Out Of Range" or an
// automatic bound.
bool InLeftAxisRange(const GraphAnalysis& graph, double y);

}  // namespace tarvik
