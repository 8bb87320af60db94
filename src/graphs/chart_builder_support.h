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
struct RefreshContext;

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

// The options a builder reads at every point, looked up once per refresh.
struct PointOptions {
  explicit PointOptions(const GraphAnalysis& graph);
  bool YellowLaps;         // "Yellow Laps"
  bool PitStops;           // "Pit Stops"
  bool TireType;           // "Tire Type"
  bool PushToPassLaps;     // "P2P Laps"
  bool LeaderOnTop;        // "Leader On Top"
  bool ExcludeTow;         // "Exclude Tow"
  bool IncludeOutOfRange;  // "Include Out Of Range"
  bool Speed;              // DrawsSpeed

  // LapMarkerColor with these options.
  TColor MarkerColor(const QString& trackStatus, const QString& lapStatus) const;
};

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
double LapValue(bool speed, int64_t lapTime);
// The same rule for any distance in miles covered in `units` (a section, the laps of an average).
double DistanceValue(const GraphAnalysis& graph, double miles, double units);
double DistanceValue(bool speed, double miles, double units);
bool DrawsSpeed(const GraphAnalysis& graph);
// 1.609344 when the session is metric, else 1: miles to the shown distance unit.
double DistanceUnitFactor();

// The car of a car-list entry in the view copy, found without adding a car; the context's CarIndex
// takes its slot. None when the number is unknown or the view copy does not hold the slot yet.
const TCompetitorInfo* FindChartCar(RefreshContext& context, const QString& number);
// The last lap the builders walk: the car's laps, or the highest index of its lap list when smaller.
qsizetype LastListedLap(const TCompetitorInfo& car);

// The caption of the last checked item of "Select Section" without its first "&"; empty when none.
QString ChosenSectionText(const GraphAnalysis& graph);

// The x value and label of a lap's point: the time of day or the elapsed time as a fraction of a day,
// labelled in the full clock form with 3 decimals (`fullClock`) or in the compact form without, or the
// lap number.
void PlaceOnLapAxis(ChartPoint& point, HorizontalAxis kind, int32_t lap, int64_t timeOfDay, int64_t elapsed,
                    bool fullClock);
// A gap of `gapUnits` in seconds, below zero for a car behind with "Leader On Top".
double GapSeconds(const PointOptions& options, int64_t gapUnits);
// A gap chart's point of a lap placed as above (compact clock), its gap by GapSeconds.
void AppendGapPoint(ChartSeries& series, const PointOptions& options, HorizontalAxis kind, int32_t lap,
                    int64_t timeOfDay, int64_t elapsed, int64_t gapUnits, TColor colour);

// "Sort By Times": the points ordered by value (the highest first for speeds, else the lowest) and
// renumbered 0, 1, 2 ... on a plain axis.
void SortPointsByValue(ChartSeries& series, bool descending);
// The bottom axis of a sorted or averaged series: 0 to the "Max Laps" value with "Max Laps" checked,
// else automatic unless "Lock Scale" is checked.
void SetCountedBottomAxis(GraphAnalysis& graph);

// The end of a series that "Sort By Times" sorts: sorted by value with the counted bottom axis, else on
// the chosen axis, automatic unless "Lock Scale" is checked.
void FinishSortableSeries(GraphAnalysis& graph, ChartSeries& series, HorizontalAxis kind);

// A fraction of a day as the clock text "h:mm:ss".
QString DayFractionClock(double days);

// The left axis range test of the lap time charts: always true with "Include Out Of Range" or an
// automatic bound.
bool InLeftAxisRange(const GraphAnalysis& graph, double y);
bool InLeftAxisRange(const ChartAxis& axis, bool includeOutOfRange, double y);

}  // namespace tarvik
