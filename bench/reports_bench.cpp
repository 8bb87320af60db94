// The two per-car reports at their display refresh: a time card built afresh for a car with 500 laps
// of 20 sections (and its live refresh after one more lap), and the best splits analysis rebuilt for
// 40 cars with 500 laps each, table and grid. Both refresh with the 500 ms display tick; the goal is
// 20 ms or less each.
#include <benchmark/benchmark.h>

#include "common/widgets/grid_cells.h"
#include "model/model_globals.h"
#include "model/view_refresh.h"
#include "report_race.h"
#include "reports/best_splits_grid.h"
#include "reports/best_splits_table.h"
#include "reports/time_card.h"

namespace tarvik {
namespace {

constexpr int kLaps = 500;

void BuildRace(int cars) { bench::BuildReportRace(cars, kLaps, 5); }

void ReportGoal(benchmark::State& state) {
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 20;
}

// A card opened (or rebuilt by an option) for one car: every lap is a new row.
void BM_TimeCardRebuild(benchmark::State& state) {
  BuildRace(1);
  TimeCardOptions options;
  options.IncludeSessionSummary = true;
  for (auto _ : state) {
    TimeCard card(1);
    card.Refresh(QStringLiteral("2"), options);
    benchmark::DoNotOptimize(card.Table()->Data().RecordCount());
  }
  ReportGoal(state);
  ResetModelGlobals();
}
BENCHMARK(BM_TimeCardRebuild)->Unit(benchmark::kMillisecond);

// The live refresh of an open card after its car completed a lap.
void BM_TimeCardLiveRefresh(benchmark::State& state) {
  BuildRace(1);
  TimeCard card(1);
  card.Refresh(QStringLiteral("2"), {});
  TCompetitorInfo& car = Competitors[0];
  for (auto _ : state) {
    car.LapTimes.append(bench::MakeReportLap(car.Laps + 1, car.LapTimes.last().ElapsedTime, 0));
    ++car.Laps;
    card.Refresh(QStringLiteral("2"), {});
    benchmark::DoNotOptimize(card.Table()->Data().RecordCount());
  }
  ReportGoal(state);
  ResetModelGlobals();
}
BENCHMARK(BM_TimeCardLiveRefresh)->Unit(benchmark::kMillisecond);

// The best splits window's build after a best split changed: its rows and its grid.
void BM_BestSplitsRebuild(benchmark::State& state) {
  BuildRace(40);
  BestSplitsTable analysis;
  GridCells cells;
  const BestSplitsGridOptions grid;
  analysis.Build({}, true);
  WriteBestSplitsHeader(cells, analysis, grid, false);
  for (auto _ : state) {
    analysis.Build({}, state.range(0) != 0);
    FillBestSplitsGrid(cells, analysis, grid);
    benchmark::DoNotOptimize(cells.RowCount());
  }
  ReportGoal(state);
  ResetModelGlobals();
}
BENCHMARK(BM_BestSplitsRebuild)->ArgName("newFields")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
