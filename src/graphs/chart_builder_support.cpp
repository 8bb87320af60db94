#include "graphs/chart_builder_support.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>

#include "common/time_format.h"
#include "graphs/graph_analysis.h"
#include "model/model_globals.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

constexpr double kKilometresPerMile = 1.609344;

bool Checked(const GraphAnalysis& graph, const char* item) {
  return graph.Options.Checked(QLatin1String(item));
}

}  // namespace

int32_t SessionTimeFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }

QString CarSeriesTitle(const GraphAnalysis& graph, const TCompetitorInfo& car) {
  QString title = car.Number;
  if (Checked(graph, "mnuChartDriverName")) title += u'-' + car.LastName;
  if (Checked(graph, "mnuChartMake")) title += u'-' + car.Engine;
  return title;
}

TColor LapMarkerColor(const GraphAnalysis& graph, const QString& trackStatus, const QString& lapStatus) {
  TColor colour = kSeriesColor;
  if (Checked(graph, "mnuYellowLaps") && trackStatus.startsWith(u'Y')) colour = kYellowLapColor;
  if (Checked(graph, "mnuPitStops") && lapStatus == QLatin1String("P")) colour = kPitLapColor;
  return colour;
}

TColor TireColor(const QString& tireType) {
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

double TimeUnitsToDays(double units) { return units / (kMillisecondsPerDay * SessionTimeFactor()); }

QString TimeUnitsLabel(double units) { return FormatSeconds(units / 1000 / SessionTimeFactor(), true, 0); }

bool TimeRangeSet(const GraphAnalysis& graph) { return graph.MinTimeOfDay > 0 || graph.MaxTimeOfDay > 0; }

void ApplyTimeRange(const GraphAnalysis& graph, ChartAxis& axis, HorizontalAxis kind, bool absoluteElapsed) {
  const double start = LiveSessionInfo.StartTime / 1000.0 / SessionTimeFactor();
  const auto position = [&](double bound) {
    if (kind == HorizontalAxis::TimeOfDay) return bound / 86400;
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
  return Checked(graph, "mnuGraphAsSpeed") && LiveSessionInfo.TrackLength > 0;
}

double LapValue(const GraphAnalysis& graph, int64_t lapTime) {
  const double factor = SessionTimeFactor();
  if (!DrawsSpeed(graph)) return lapTime / 1000.0 / factor;
  const double miles = LiveSessionInfo.TrackLength * (LiveSessionInfo.Metric ? kKilometresPerMile : 1.0);
  return miles / lapTime * 3600000.0 * factor;
}

bool InLeftAxisRange(const GraphAnalysis& graph, double y) {
  if (Checked(graph, "mnuIncludeOutOfRange")) return true;
  const ChartAxis& axis = graph.Chart.LeftAxis;
  return (axis.AutoMinimum || y >= axis.Minimum) && (axis.AutoMaximum || y <= axis.Maximum);
}

}  // namespace tarvik
