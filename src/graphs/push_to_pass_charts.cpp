#include "graphs/push_to_pass_charts.h"

#include <QLatin1String>
#include <functional>

#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

struct FrameTexts {
  const char* Title;
  const char* Left;
  const char* Bottom;
};

// One y value of a car at an x place: lap values by lap, section values by section place.
struct CarValue {
  double X = 0;
  double Y = 0;
  QString Label;
  int Row = 0;
};
// Adds a value to the car's series.
using AddValue = std::function<void(const CarValue& value)>;
// The values of a car, lap by lap as the walk goes.
using CarValues = std::function<void(const TCompetitorInfo& car, HorizontalAxis kind, CarLapWalk& walk,
                                     const AddValue& add)>;

void DrawCars(RefreshContext& context, const FrameTexts& texts, ChartSeriesStyle style, bool perLap,
              const CarValues& valuesOf) {
  GraphAnalysis& graph = *context.Window;
  ChartModel& chart = graph.Chart;
  chart.Title = QLatin1String(texts.Title);
  chart.LeftAxis.Title = QLatin1String(texts.Left);
  chart.BottomAxis.Title = QLatin1String(texts.Bottom);
  chart.BottomAxis.LabelAngle = 0;
  const HorizontalAxis kind = perLap ? ChosenHorizontalAxis(graph) : HorizontalAxis::Lap;
  context.SeriesCount = 0;
  KeepSeriesOfStyle(chart, style);
  for (const QString& number : graph.CarList) {
    const TCompetitorInfo* car = FindChartCar(context, number);
    if (!car) continue;
    ChartSeries& series = ContinueCarSeries(context, *car, style, CarSeriesTitle(graph, *car));
    CarLapWalk walk(context, *car, series);
    valuesOf(*car, kind, walk, [&](const CarValue& value) {
      if (InLeftAxisRange(graph, value.Y))
        series.Points.append({value.X, value.Y, value.Label, kSeriesColor, value.Row});
    });
    series.XDateTime = kind != HorizontalAxis::Lap;
    if (!graph.Options.Checked(QStringLiteral("mnuLockScale"))) chart.BottomAxis.SetAutomatic();
    ++context.SeriesCount;
  }
}

CarValue LapValueAt(const TLapTimes& times, HorizontalAxis kind, qsizetype lap, double y) {
  ChartPoint point;
  PlaceOnLapAxis(point, kind, static_cast<int32_t>(lap), times.TOD, times.ElapsedTime, true);
  return {point.X, y, point.Label, static_cast<int>(lap)};
}

// Per-lap values: `value` gives the lap's y, none for a lap not drawn.
template <typename Value>
CarValues PerLap(Value value) {
  return [value](const TCompetitorInfo& car, HorizontalAxis kind, CarLapWalk& walk, const AddValue& add) {
    for (qsizetype lap = walk.First(); lap <= walk.Last(); ++lap) {
      walk.BeginLap(lap);
      if (const std::optional<double> y = value(car, lap))
        add(LapValueAt(car.LapTimes.at(lap), kind, lap, *y));
    }
  };
}

// A per-section sum over the car's laps, drawn at the sections `take` accepts, numbered in order. The
// sums over the settled laps are kept from refresh to refresh; the series is drawn anew each time.
template <typename Field, typename Take>
CarValues PerSection(Field field, Take take) {
  return [field, take](const TCompetitorInfo& car, HorizontalAxis, CarLapWalk& walk, const AddValue& add) {
    const QList<TSectionData>& sections = TrackData.SectionList;
    QList<int64_t>& settled = walk.Carry(sections.size());
    QList<int64_t> sums = settled;
    for (qsizetype lap = walk.First(); lap <= walk.Last(); ++lap) {
      walk.BeginLap(lap);
      // Read without keeping the lap's sections decoded: a chart opened late reads every lap once.
      car.LapTimes.at(lap).Sections.Read([&](const QList<TSectionTimes>& times) {
        // A lap of a track redefined since may hold more sections than the track: those are not counted.
        const qsizetype count = std::min(times.size(), sections.size());
        for (qsizetype k = 0; k < count; ++k) {
          sums[k] += times.at(k).*field;
          if (walk.Settles(lap)) settled[k] += times.at(k).*field;
        }
      });
    }
    int place = 0;
    for (qsizetype k = 0; k < sections.size(); ++k) {
      if (!take(sections.at(k))) continue;
      ++place;
      const TSectionData& section = sections.at(k);
      const QString label = section.Alias.isEmpty() ? section.Name : section.Alias;
      add({static_cast<double>(place), static_cast<double>(sums.at(k)), label, place});
    }
  };
}

}  // namespace

void BuildP2PRemainingChart(RefreshContext& context) {
  DrawCars(context, {"P2P Remaining", "P2P Remaining (s)", "Lap"}, ChartSeriesStyle::Line, true,
           PerLap([](const TCompetitorInfo& car, qsizetype lap) -> std::optional<double> {
             const int32_t left = car.LapTimes.at(lap).PushToPass;
             return left > 0 ? std::optional<double>(left) : std::nullopt;
           }));
}

void BuildP2PUsedChart(RefreshContext& context) {
  DrawCars(context, {"P2P Usage", "P2P Used (s)", "Lap"}, ChartSeriesStyle::Bars, true,
           PerLap([](const TCompetitorInfo& car, qsizetype lap) -> std::optional<double> {
             const int32_t before = car.LapTimes.at(lap - 1).PushToPass;
             if (before <= 0) return std::nullopt;
             return before - car.LapTimes.at(lap).PushToPass;
           }));
}

void BuildPassesPerLapChart(RefreshContext& context) {
  DrawCars(context, {"Passes Per Lap", "Passes", "Lap"}, ChartSeriesStyle::Bars, true,
           PerLap([](const TCompetitorInfo& car, qsizetype lap) -> std::optional<double> {
             return car.LapTimes.at(lap).Passes;
           }));
}

void BuildP2PPerSectionChart(RefreshContext& context) {
  DrawCars(context, {"P2P Usage Per Section", "P2P Used (s)", "Section"}, ChartSeriesStyle::Bars, false,
           PerSection(&TSectionTimes::P2PUsed,
                      [](const TSectionData& section) { return section.SectionType == QLatin1String("S"); }));
}

void BuildPassesPerSectionChart(RefreshContext& context) {
  DrawCars(context, {"Passes Per Section", "Passes", "Section"}, ChartSeriesStyle::Bars, false,
           PerSection(&TSectionTimes::Passed, [](const TSectionData&) { return true; }));
}

void BuildTelemetryChart(RefreshContext&) {}

}  // namespace tarvik
