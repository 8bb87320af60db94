/*
 * Converts session times, chart options and lap states into the positions, values, labels and
 * colours that the chart builders plot. Times arrive in session units and are divided by the
 * session's factor on the way to seconds or fractions of a day. The axis kind chosen from the
 * options is passed in to the placing and range functions, so title, point position and bounds
 * agree when a caller hands on the same one.
 */
#include "graphs/chart_builder_support.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>

#include "common/time_format.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

constexpr double kKilometresPerMile = 1.609344;

bool Checked(const GraphAnalysis& graph, const char* item) {
  return graph.Options.Checked(QLatin1String(item));
}

// The pit test comes second, so a pit lap under yellow gets the pit colour when both options are
// on.
TColor MarkerColor(bool yellowLaps, bool pitStops, const QString& trackStatus, const QString& lapStatus) {
  TColor colour = kSeriesColor;
  if (yellowLaps && trackStatus.startsWith(u'Y')) colour = kYellowLapColor;
  if (pitStops && lapStatus == QLatin1String("P")) colour = kPitLapColor;
  return colour;
}

}  // namespace

int32_t SessionTimeFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }

QString CarSeriesTitle(const GraphAnalysis& graph, const TCompetitorInfo& car) {
  QString title = car.Number;
  if (Checked(graph, "mnuChartDriverName")) title += u'-' + car.LastName;
  if (Checked(graph, "mnuChartMake")) title += u'-' + car.Engine;
  return title;
}

PointOptions::PointOptions(const GraphAnalysis& graph)
    : YellowLaps(Checked(graph, "mnuYellowLaps")),
      PitStops(Checked(graph, "mnuPitStops")),
      TireType(Checked(graph, "mnuTireType")),
      PushToPassLaps(Checked(graph, "mnuP2PLaps")),
      LeaderOnTop(Checked(graph, "mnuLeaderOnTop")),
      ExcludeTow(Checked(graph, "mnuExcludeTow")),
      IncludeOutOfRange(Checked(graph, "mnuIncludeOutOfRange")),
      Speed(DrawsSpeed(graph)) {}

TColor PointOptions::MarkerColor(const QString& trackStatus, const QString& lapStatus) const {
  // The qualifier is needed: inside this member the plain name would find the member itself.
  return tarvik::MarkerColor(YellowLaps, PitStops, trackStatus, lapStatus);
}

TColor LapMarkerColor(const GraphAnalysis& graph, const QString& trackStatus, const QString& lapStatus) {
  return MarkerColor(Checked(graph, "mnuYellowLaps"), Checked(graph, "mnuPitStops"), trackStatus, lapStatus);
}

TColor TireColor(const QString& tireType) {
  // The tests are case-sensitive, and A wins over W when a type holds both.
  if (tireType.contains(u'A')) return AlternateTireColor;
  if (tireType.contains(u'W')) return kWetTireColor;
  return kOtherTireColor;
}

HorizontalAxis ChosenHorizontalAxis(const GraphAnalysis& graph) {
  if (Checked(graph, "mnuvsTimeOfDay")) return HorizontalAxis::TimeOfDay;
  if (Checked(graph, "mnuvsElapsedTime")) return HorizontalAxis::ElapsedTime;
  return HorizontalAxis::Lap;
}

void SetHorizontalAxis(ChartAxis& axis, HorizontalAxis kind, double timeIncrement) {
  const bool time = kind != HorizontalAxis::Lap;
  axis.Title = kind == HorizontalAxis::TimeOfDay     ? QStringLiteral("Time Of Day")
               : kind == HorizontalAxis::ElapsedTime ? QStringLiteral("Elapsed Time")
                                                     : QStringLiteral("Lap");
  axis.DateTime = time;
  axis.DateTimeFormat = QStringLiteral("h:mm:ss");
  axis.LabelAngle = time ? 45 : 0;
  axis.Increment = time ? timeIncrement : 1;
}

// At factor 10, 432000000 units are 43200000 ms, half a day, so the result is 0.5.
double TimeUnitsToDays(double units) { return units / (kMillisecondsPerDay * SessionTimeFactor()); }

QString TimeUnitsLabel(double units) { return FormatSeconds(units / 1000 / SessionTimeFactor(), true, 0); }

bool TimeRangeSet(const GraphAnalysis& graph) { return graph.MinTimeOfDay > 0 || graph.MaxTimeOfDay > 0; }

void ApplyTimeRange(const GraphAnalysis& graph, ChartAxis& axis, HorizontalAxis kind, bool absoluteElapsed) {
  const double start = LiveSessionInfo.StartTime / 1000.0 / SessionTimeFactor();
  const auto position = [&](double bound) {
    if (kind == HorizontalAxis::TimeOfDay) return bound / 86400;
    // For a start at 46800 s, a bound of 50400 becomes 3600 s, about 0.0417 of a day. A bound of
    // 43200 lies before the start and gives -3600 s, or 3600 s with the absolute form.
    return (absoluteElapsed ? std::abs(bound - start) : bound - start) / 86400;
  };
  if (graph.MinTimeOfDay > 0) {
    axis.SetMinimum(position(graph.MinTimeOfDay));
  } else {
    axis.AutoMinimum = true;
  }
  if (graph.MaxTimeOfDay > 0) {
    axis.SetMaximum(position(graph.MaxTimeOfDay));
  } else {
    axis.AutoMaximum = true;
  }
}

bool DrawsSpeed(const GraphAnalysis& graph) {
  // Without a track length each speed would come out as zero, so lap times are drawn instead.
  return Checked(graph, "mnuGraphAsSpeed") && LiveSessionInfo.TrackLength > 0;
}

double DistanceUnitFactor() { return LiveSessionInfo.Metric ? kKilometresPerMile : 1.0; }

double DistanceValue(bool speed, double miles, double units) {
  const double factor = SessionTimeFactor();
  if (!speed) return units / 1000.0 / factor;
  // Distance per unit times the units in an hour: 2.5 miles in 45000 units at factor 1 are 200
  // mph, or about 321.9 km/h. The time must not be zero here.
  return miles * DistanceUnitFactor() / units * 3600000.0 * factor;
}

double DistanceValue(const GraphAnalysis& graph, double miles, double units) {
  return DistanceValue(DrawsSpeed(graph), miles, units);
}

double LapValue(bool speed, int64_t lapTime) {
  return DistanceValue(speed, LiveSessionInfo.TrackLength, static_cast<double>(lapTime));
}

double LapValue(const GraphAnalysis& graph, int64_t lapTime) { return LapValue(DrawsSpeed(graph), lapTime); }

const TCompetitorInfo* FindChartCar(RefreshContext& context, const QString& number) {
  // The slot is stored even when the lookup fails, so only a non-null result makes it usable as an
  // index.
  context.CarIndex = FindCompetitor(number);
  if (context.CarIndex < 0 || context.CarIndex >= ViewCompetitors->size()) return nullptr;
  // The pointer reaches into the view list and holds only while that list is unchanged.
  return &ViewCompetitors->at(context.CarIndex);
}

qsizetype LastListedLap(const TCompetitorInfo& car) {
  // An empty lap list gives -1, so a loop from lap 0 does not start.
  return std::min<qsizetype>(car.Laps, car.LapTimes.size() - 1);
}

QString ChosenSectionText(const GraphAnalysis& graph) {
  QString text;
  for (const ChartItem* item : graph.Options.Children(QStringLiteral("mnuSelectSection"))) {
    if (!item->Checked) continue;
    text = item->Caption;
    const qsizetype ampersand = text.indexOf(u'&');
    if (ampersand >= 0) text.remove(ampersand, 1);
  }
  return text;
}

void PlaceOnLapAxis(ChartPoint& point, HorizontalAxis kind, int32_t lap, int64_t timeOfDay, int64_t elapsed,
                    bool fullClock) {
  // Row keeps the lap number on the time axes as well, where x no longer tells it.
  point.Row = lap;
  if (kind == HorizontalAxis::Lap) {
    point.X = lap;
    point.Label = QString::number(lap);
    return;
  }
  const int64_t units = kind == HorizontalAxis::TimeOfDay ? timeOfDay : elapsed;
  point.X = TimeUnitsToDays(static_cast<double>(units));
  point.Label = fullClock ? FormatSeconds(units / 1000.0 / SessionTimeFactor(), false, 3)
                          : TimeUnitsLabel(static_cast<double>(units));
}

double GapSeconds(const PointOptions& options, int64_t gapUnits) {
  const double gap = static_cast<double>(gapUnits) / 1000 / SessionTimeFactor();
  // A gap of 1500 units at factor 1 is 1.5, or -1.5 with the leader on top, which puts the larger
  // gaps lower.
  return options.LeaderOnTop ? -gap : gap;
}

void AppendGapPoint(ChartSeries& series, const PointOptions& options, HorizontalAxis kind, int32_t lap,
                    int64_t timeOfDay, int64_t elapsed, int64_t gapUnits, TColor colour) {
  ChartPoint point;
  PlaceOnLapAxis(point, kind, lap, timeOfDay, elapsed, false);
  point.Y = GapSeconds(options, gapUnits);
  point.Color = colour;
  series.Points.append(point);
}

void SortPointsByValue(ChartSeries& series, bool descending) {
  std::stable_sort(
      series.Points.begin(), series.Points.end(),
      [descending](const ChartPoint& a, const ChartPoint& b) { return descending ? a.Y > b.Y : a.Y < b.Y; });
  // Colours travel with their points, while x, label and row are overwritten by the rank:
  // ascending, 62, 60, 61 become 60 at 0, 61 at 1 and 62 at 2.
  for (qsizetype i = 0; i < series.Points.size(); ++i) {
    ChartPoint& point = series.Points[i];
    point.X = static_cast<double>(i);
    point.Label = QString::number(i);
    point.Row = static_cast<int>(i);
  }
  series.XDateTime = false;
}

void SetCountedBottomAxis(GraphAnalysis& graph) {
  ChartAxis& axis = graph.Chart.BottomAxis;
  // The lap limit takes precedence over the lock; with only the lock checked the axis keeps its
  // present bounds.
  if (Checked(graph, "mnuMaxLaps")) {
    axis.SetMaximum(graph.MaxLapsToGraph);
    axis.SetMinimum(0);
  } else if (!Checked(graph, "mnuLockScale")) {
    axis.SetAutomatic();
  }
}

void FinishSortableSeries(GraphAnalysis& graph, ChartSeries& series, HorizontalAxis kind) {
  if (Checked(graph, "mnuSortByLapTimes")) {
    SortPointsByValue(series, Checked(graph, "mnuGraphAsSpeed"));
    SetCountedBottomAxis(graph);
  } else {
    series.XDateTime = kind != HorizontalAxis::Lap;
    if (!Checked(graph, "mnuLockScale")) graph.Chart.BottomAxis.SetAutomatic();
  }
}

QString DayFractionClock(double days) {
  // The small addition lifts a product that rounding left just below a whole second.
  const int64_t seconds = static_cast<int64_t>(std::floor(days * 86400 + 1e-6));
  // The remainder of a negative number is negative or zero in C++, hence the second step: -0.25 of
  // a day is -21600 s and shows as 18:00:00, 1.25 days as 6:00:00.
  const int64_t inDay = ((seconds % 86400) + 86400) % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(inDay / 3600)
      .arg(inDay / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(inDay % 60, 2, 10, QLatin1Char('0'));
}

bool InLeftAxisRange(const GraphAnalysis& graph, double y) {
  return InLeftAxisRange(graph.Chart.LeftAxis, Checked(graph, "mnuIncludeOutOfRange"), y);
}

bool InLeftAxisRange(const ChartAxis& axis, bool includeOutOfRange, double y) {
  if (includeOutOfRange) return true;
  // Each automatic bound frees only its own side: with a fixed maximum of 70, 71 is refused even
  // if the minimum is automatic. Values on a bound pass.
  return (axis.AutoMinimum || y >= axis.Minimum) && (axis.AutoMaximum || y <= axis.Maximum);
}

}  // namespace tarvik
