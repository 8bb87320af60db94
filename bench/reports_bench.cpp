// The two per-car reports at their display refresh: a time card built afresh for a car with 500 laps
// of 20 sections (and its live refresh after one more lap), and the best splits analysis rebuilt for
// 40 cars with 500 laps each, table and grid. Both refresh with the 500 ms display tick; the goal is
// 20 ms or less each.
#include <benchmark/benchmark.h>

#include "common/widgets/grid_cells.h"
#include "model/model_globals.h"
#include "model/view_refresh.h"
#include "reports/best_splits_grid.h"
#include "reports/best_splits_table.h"
#include "reports/time_card.h"

namespace tarvik {
namespace {

constexpr int kSections = 20;
constexpr int kLaps = 500;
constexpr int32_t kSplit = 4500;

TLapTimes MakeLap(int lap, int64_t elapsed, int32_t offset) {
  TLapTimes record;
  record.Lap = lap;
  record.Rank = 1 + lap % 9;
  record.LapStatus = lap % 40 == 0 ? QStringLiteral("P") : QStringLiteral("T");
  record.TrackStatus = QStringLiteral("G");
  record.Driver = QStringLiteral("A. Driver");
  record.TimeBLeader = QStringLiteral("1.234");
  record.TimeBPrec = QStringLiteral("0.456");
  record.MinGapOnStraights = 90000;
  for (int i = 0; i < kSections; ++i) {
    TSectionTimes entry;
    entry.SectionIndex = lap;
    entry.TrackStatus = QStringLiteral("G");
    entry.SectionTime = kSplit + offset + (i * 37 + lap * 11) % 200;
    elapsed += entry.SectionTime;
    entry.ElapsedTime = int32_t(elapsed);
    record.LapTime += entry.SectionTime;
    record.Sections.append(entry);
  }
  record.ElapsedTime = elapsed;
  record.TOD = elapsed + LiveSessionInfo.StartTime;
  return record;
}

void BuildRace(int cars) {
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.StartTime = 36000000;
  ReportDigits = 4;
  TrackData.TrackLength = 2.5;
  for (int i = 0; i < kSections; ++i) {
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(i + 1);
    section.SectionType = i % 5 == 4 ? QStringLiteral("T") : QStringLiteral("S");
    section.Length = 2.5 / kSections;
    TrackData.SectionList.append(section);
  }
  TrackData.Sections = TrackData.SSections = kSections;
  TScoreboard none;
  none.Slot = -1;
  LiveRunningOrder = {none};
  for (int c = 0; c < cars; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 2);
    car.LastName = QStringLiteral("Driver%1").arg(c);
    car.Rank = c + 1;
    car.Laps = kLaps;
    car.LapTimes.append(TLapTimes());
    int64_t elapsed = 0;
    for (int lap = 1; lap <= kLaps; ++lap) {
      car.LapTimes.append(MakeLap(lap, elapsed, c * 7));
      elapsed = car.LapTimes.last().ElapsedTime;
    }
    car.FastLapData = car.OptimalLap = car.RollingLap = car.LapTimes[3];
    Competitors.append(car);
    TScoreboard entry;
    entry.Slot = c;
    LiveRunningOrder.append(entry);
  }
  SessionBestLap = Competitors[0].OptimalLap;
  PointViewAtSources();
  ViewSessionInfo = LiveSessionInfo;
}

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
    car.LapTimes.append(MakeLap(car.Laps + 1, car.LapTimes.last().ElapsedTime, 0));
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
