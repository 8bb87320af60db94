/*
 * Draws a cloud of unconnected points per car, with the gap across and the lap's or section's time
 * or speed upwards. BuildTowChart settles the form first, then walks the car list; DrawCarLaps
 * hands it lap indices and TowPoint turns each into a point or rejects it. SeriesCount ties this
 * to the series styling: it names the next series to reuse.
 */
#include "graphs/tow_chart.h"

#include <QLatin1String>

#include "common/fixed_format.h"
#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

void SetTitles(GraphAnalysis& graph, const QString& sectionText, bool sectionForm) {
  ChartModel& chart = graph.Chart;
  const bool speed = DrawsSpeed(graph);
  if (sectionForm) {
    chart.Title = speed ? QStringLiteral("Tow Analysis -  Section Speed vs. Gap")
                        : QStringLiteral("Tow Analysis -  Section Time vs. Gap");
    chart.SubTitle = QStringLiteral("(") + sectionText + u')';
  } else {
    chart.Title = speed ? QStringLiteral("Tow Analysis -  Lap Speed vs. Minimum Gap")
                        : QStringLiteral("Tow Analysis -  Lap Time vs. Minimum Gap");
  }
  chart.LeftAxis.Title = speed ? QStringLiteral("Speed") : QStringLiteral("Time");
  chart.BottomAxis.Title = sectionForm ? QStringLiteral("Tow (Gap at section entry)")
                                       : QStringLiteral("Tow (minimum Gap during lap)");
  // The axis carries plain gap numbers, not times of day.
  chart.BottomAxis.LabelAngle = 0;
  chart.BottomAxis.DateTime = false;
}

// A lap's point: the gap and the time (or speed) over the lap or the chosen section; none when the lap
// or the section has no time, or the section no length.
std::optional<ChartPoint> TowPoint(const GraphAnalysis& graph, const TLapTimes& times, int32_t section) {
  // These tests cover the whole lap, so a section of a rejected lap is dropped too.
  if (times.LapTime <= 0 || times.TrackStatus != QLatin1String("G") ||
      times.LapStatus != QLatin1String("T")) {
    return std::nullopt;
  }
  const double factor = SessionTimeFactor();
  ChartPoint point;
  if (section < 0) {
    point.X = times.MinimumGap / 1000.0 / factor;
    point.Y = LapValue(graph, times.LapTime);
  } else {
    // The index serves both the lap's sections and the track's section list, so the two must share
    // one order.
    if (section >= times.Sections.size()) return std::nullopt;
    const TSectionTimes sectionTime = times.Sections.ReadAt(section);
    const double length = TrackData.SectionList.at(section).Length;
    if (sectionTime.SectionTime <= 0 || length <= 0) return std::nullopt;
    // With a time factor of 1, a gap of 1500 is drawn at 1.5.
    point.X = sectionTime.GapOnTrack / 1000.0 / factor;
    point.Y = DistanceValue(graph, length, sectionTime.SectionTime);
  }
  point.Label = FormatFixed(point.X, 3, 2);
  return point;
}

}  // namespace

void BuildTowChart(RefreshContext& context) {
  GraphAnalysis& graph = *context.Window;
  const QString sectionText = ChosenSectionText(graph);
  // A text that matches no section leaves a negative index, and the whole lap is charted.
  const int32_t section = sectionText.isEmpty() ? -1 : FindSectionByAlias(sectionText);
  SetTitles(graph, sectionText, section >= 0);
  context.SeriesCount = 0;
  // Must come before the loop, since series are reused by position without a check of their style.
  KeepSeriesOfStyle(graph.Chart, ChartSeriesStyle::Line);
  for (const QString& number : graph.CarList) {
    const TCompetitorInfo* car = FindChartCar(context, number);
    if (!car) continue;
    ChartSeries& series =
        ContinueCarSeries(context, *car, ChartSeriesStyle::Line, CarSeriesTitle(graph, *car));
    series.XDateTime = false;
    // Has to follow ContinueCarSeries, which switches the line on.
    series.LineVisible = false;
    series.PointsVisible = true;
    DrawCarLaps(context, *car, series, [&](qsizetype lap) {
      if (std::optional<ChartPoint> point = TowPoint(graph, car->LapTimes.at(lap), section)) {
        // Records which lap the point came from, as rejected laps leave the point's position
        // different from the lap's.
        point->Row = static_cast<int>(lap);
        series.Points.append(*point);
      }
    });
    // Skipped cars do not get here, so they leave no gap among the series.
    ++context.SeriesCount;
  }
}

}  // namespace tarvik
