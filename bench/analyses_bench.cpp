// The analyses that a drain of the feed rebuilds, beside the 125 ms processing tick that runs them: the
// lap times window after a completed lap (40 cars with 500 laps, averages and rankings), the trap
// speeds window after a new best split (3 traps), and the best laps window after a new best lap, live
// and from the session database (40 cars, 20 sections). The goal is 20 ms or less each, 50 ms for the
// database build.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "common/widgets/grid_cells.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "report_race.h"
#include "reports/best_lap_grid.h"
#include "reports/best_lap_table.h"
#include "reports/lap_times_calculation.h"
#include "reports/trap_speed_grid.h"
#include "reports/trap_speed_table.h"

namespace tarvik {
namespace {

constexpr int kCars = 40;

// Every sixth section a speed trap: three traps.
void BuildRace(int laps) { bench::BuildReportRace(kCars, laps, 6); }

// The race's laps and sections as the decoder writes them to the session database.
void WriteRaceRows() {
  SessionDatabase.Begin();
  Statement car =
      SessionDatabase.Prepare(QStringLiteral("INSERT INTO Competitors (Number, Class) VALUES (?1, 'GT')"));
  Statement lap = SessionDatabase.Prepare(QStringLiteral(
      "INSERT INTO SessionLog (SessionCode, Number, Class, Driver, Laps, LapTime, FastTime, ElapsedTime, "
      "TOD, "
      "MinGapOnStraights, TrackTemp) VALUES ('R1', ?1, 'GT', 'A. Driver', ?2, ?3, ?4, ?5, ?6, 90000, 80)"));
  Statement section =
      SessionDatabase.Prepare(QStringLiteral("INSERT INTO SectionLog (SessionCode, Number, \"Section\", Lap, "
                                             "SectionTime) VALUES ('R1', ?1, ?2, ?3, ?4)"));
  for (const TCompetitorInfo& c : Competitors) {
    car.Reset();
    car.BindText(1, c.Number);
    car.Execute();
    int64_t fastest = 0;
    for (int n = 1; n < c.LapTimes.size(); ++n) {
      const TLapTimes& record = c.LapTimes[n];
      if (fastest == 0 || record.LapTime < fastest) fastest = record.LapTime;
      lap.Reset();
      lap.BindAll({c.Number, n, qint64(record.LapTime), qint64(fastest), qint64(record.ElapsedTime),
                   qint64(record.TOD)});
      lap.Execute();
      for (int i = 0; i < bench::kReportSections; ++i) {
        section.Reset();
        section.BindAll({c.Number, TrackData.SectionList[i].Name, n, record.Sections[i].SectionTime});
        section.Execute();
      }
    }
  }
  SessionDatabase.Commit();
}

void ReportGoal(benchmark::State& state, int goal) {
  state.counters["period_ms"] = 125;
  state.counters["goal_ms"] = goal;
}

// The lap times window after a completed lap: every lap of every car, averages and rankings.
void BM_LapTimesCalculation(benchmark::State& state) {
  BuildRace(500);
  LapTimesCalculation calculation;
  GridCells cells;
  LapTimesOptions options;
  for (auto _ : state) {
    calculation.Calculate(cells, options);
    benchmark::DoNotOptimize(cells.RowCount());
  }
  ReportGoal(state, 20);
  ResetModelGlobals();
}
BENCHMARK(BM_LapTimesCalculation)->Unit(benchmark::kMillisecond);

// The trap speeds window after a new best split: rows, ranks and grid for three traps.
void BM_TrapSpeedsRebuild(benchmark::State& state) {
  BuildRace(500);
  TrapSpeedTable analysis;
  TrapSpeedOptions options;
  options.ShowAll = true;
  analysis.Build(options, true);
  const QList<TrapSpeedColumn> columns = TrapSpeedColumns(analysis, {});
  GridCells cells;
  WriteTrapSpeedHeader(cells, columns);
  for (auto _ : state) {
    analysis.Build(options, false);
    FillTrapSpeedGrid(cells, analysis, columns, {});
    benchmark::DoNotOptimize(cells.RowCount());
  }
  ReportGoal(state, 20);
  ResetModelGlobals();
}
BENCHMARK(BM_TrapSpeedsRebuild)->Unit(benchmark::kMillisecond);

// The best laps window after a new best lap, from the view copy (0) or the session database (1).
void BM_BestLapsRebuild(benchmark::State& state) {
  const bool database = state.range(0) != 0;
  BuildRace(database ? 100 : 500);
  QTemporaryDir dir;
  if (database) {
    DatabasePath = dir.path() + u'/';
    OpenSessionDatabase(QStringLiteral("bench.abs"), true);
    WriteRaceRows();
  }
  BestLapTable analysis;
  BestLapOptions options;
  options.ShowAll = true;
  options.UseDatabase = database;
  GridCells cells;
  WriteBestLapHeader(cells, {}, false);
  analysis.Build(options, true);
  for (auto _ : state) {
    analysis.Build(options, false);
    FillBestLapGrid(cells, analysis, {}, false);
    benchmark::DoNotOptimize(cells.RowCount());
  }
  ReportGoal(state, database ? 50 : 20);
  if (database) CloseSessionDatabase();
  ResetModelGlobals();
}
BENCHMARK(BM_BestLapsRebuild)->ArgName("database")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
