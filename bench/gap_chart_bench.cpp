// One refresh of the gap analysis chart for 10 cars of 500 laps each against the lap leader (a lap
// chart of 500 laps): the chart model alone, and the graph window (model and Qt Charts, painted).
// The main window refreshes the graph windows at most once per 500 ms display period; the goal is
// 50 ms or less.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "graphs/chart_refresh.h"
#include "graphs/chart_view.h"
#include "graphs/graph_analysis_form.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr int kCars = 10;
constexpr int kLaps = 500;

void BuildRace() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TimeFactor = 10;
  // Index 0 holds a blank entry, so the cars appended below take places 1 to kCars.
  LiveRunningOrder = {TScoreboard{}};
  // Laps and places both count from 1, hence the extra row and column; index 0 of each is left at
  // its default.
  LapPositions.fill(QList<TLapInfo>(kCars + 1), kLaps + 1);
  for (int i = 0; i < kCars; ++i) {
    const int32_t slot = FindOrAddCompetitor(QString::number(i + 1), -1, true);
    TCompetitorInfo& car = Competitors[slot];
    car.Status = QStringLiteral("Active");
    car.LapTimes.resize(kLaps + 1);
    int64_t elapsed = 0;
    for (int lap = 1; lap <= kLaps; ++lap) {
      TLapTimes& times = car.LapTimes[lap];
      // Spreads the laps unevenly but repeatably over 900000 to 919999, which is 90 to 92 s at 10
      // units per ms: car 0's lap 1 gives 907919, or 90.7919 s.
      times.LapTime = 900000 + (lap * 7919 + i * 104729) % 20000;
      elapsed += times.LapTime;
      times.ElapsedTime = elapsed;
      times.TOD = 360000000 + elapsed;
      times.LeaderLap = lap;
      // Laps 1, 2, 40, 41, 42, 80 and so on run under yellow, giving the yellow-laps option
      // several stretches to show.
      times.TrackStatus = lap % 40 < 3 ? QStringLiteral("Y") : QStringLiteral("G");
      times.LapStatus = QStringLiteral("T");
      // Car i holds place i + 1 on every lap whatever its lap times add up to, so the first car is
      // the lap leader throughout.
      LapPositions[lap][i + 1].Number = car.Number;
    }
    car.Laps = kLaps;
    car.LapTime = car.LapTimes.last().LapTime;
    car.ElapsedTime = elapsed;
    LiveRunningOrder.append(TScoreboard{slot, 0});
  }
}

template <typename Graph>
void ChooseGapChart(Graph& graph) {
  graph.Options.Check(QStringLiteral("mnuGapAnalysis"));
  graph.Options.Check(QStringLiteral("mnuvsLapLeader"));
  graph.Options.Check(QStringLiteral("mnuYellowLaps"));
  graph.Options.Check(QStringLiteral("mnuSelectAllCars"));
}

void BM_GapChartRefresh(benchmark::State& state) {
  BuildRace();
  for (TCompetitorInfo& car : Competitors) car.Class = QStringLiteral("GT");
  GraphAnalysis graph;
  ChooseGapChart(graph);
  for (auto _ : state) {
    RefreshChart(graph, std::nullopt);
    benchmark::DoNotOptimize(graph.Chart.Series.size());
  }
  // Multiplies by the first series' length, so the count is exact only when all series are equally
  // long, and it needs at least one series.
  state.counters["points"] = double(graph.Chart.Series.size() * graph.Chart.Series.first().Points.size());
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 50;
  ResetModelGlobals();
}
BENCHMARK(BM_GapChartRefresh)->Unit(benchmark::kMillisecond);

void BM_GapChartWindowRefresh(benchmark::State& state) {
  BuildRace();
  for (TCompetitorInfo& car : Competitors) car.Class = QStringLiteral("GT");
  {
    // The inner block destroys the window before ResetModelGlobals clears the race it draws from.
    TfrmGraphAnalysis window;
    ChooseGapChart(window.Graph);
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
      window.RefreshChart(std::nullopt);
      // repaint() paints at once, inside the timed loop; update() would only queue a paint event,
      // and no event loop runs here.
      window.dbcLapTimes->viewport()->repaint();
    }
    state.counters["series"] = double(window.Graph.Chart.Series.size());
  }
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 50;
  ResetModelGlobals();
}
BENCHMARK(BM_GapChartWindowRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
