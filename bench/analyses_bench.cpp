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
#include "model/view_refresh.h"
#include "reports/best_lap_grid.h"
#include "reports/best_lap_table.h"
#include "reports/lap_times_calculation.h"
#include "reports/trap_speed_grid.h"
#include "reports/trap_speed_table.h"

namespace tarvik {
namespace {

constexpr int kCars = 40;
constexpr int kSections = 20;
constexpr int32_t kSplit = 4500;

// Every sixth section is a speed trap ("T"): three traps; the others are splits.
bool IsTrap(int i) { return i % 6 == 5; }

TLapTimes MakeLap(int lap, int64_t elapsed, int32_t offset) {
  TLapTimes record;
  record.Lap = lap;
  record.LapStatus = lap % 40 == 0 ? QStringLiteral("P") : QStringLiteral("T");
  record.TrackStatus = lap % 25 < 3 ? QStringLiteral("Y") : QStringLiteral("G");
  record.Driver = QStringLiteral("A. Driver");
  record.MinGapOnStraights = 90000;
  for (int i = 0; i < kSections; ++i) {
    TSectionTimes entry;
    entry.SectionIndex = lap;
    entry.TrackStatus = record.TrackStatus;
    entry.SectionTime = kSplit + offset + (i * 37 + lap * 11) % 200;
    entry.Rank = 1 + (lap + i) % kCars;
    elapsed += entry.SectionTime;
    entry.ElapsedTime = int32_t(elapsed);
    record.LapTime += entry.SectionTime;
    record.Sections.append(entry);
  }
  record.ElapsedTime = elapsed;
  record.TOD = elapsed + LiveSessionInfo.StartTime;
  return record;
}

void BuildRace(int laps) {
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.StartTime = 36000000;
  LiveSessionInfo.LeaderLap = laps;
  ReportDigits = 4;
  TrackData.TrackLength = 2.5;
  for (int i = 0; i < kSections; ++i) {
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(i + 1);
    section.SectionType = IsTrap(i) ? QStringLiteral("T") : QStringLiteral("S");
    section.Length = 2.5 / kSections;
    TrackData.SectionList.append(section);
    if (IsTrap(i)) TrackData.TimedSections.append(section);
  }
  TrackData.Sections = TrackData.SSections = kSections;
  TScoreboard none;
  none.Slot = -1;
  LiveRunningOrder = {none};
  for (int c = 0; c < kCars; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 2);
    car.LastName = QStringLiteral("Driver%1").arg(c);
    car.Rank = c + 1;
    car.Laps = laps;
    car.LapTimes.append(TLapTimes());
    int64_t elapsed = 0;
    for (int lap = 1; lap <= laps; ++lap) {
      car.LapTimes.append(MakeLap(lap, elapsed, c * 7));
      elapsed = car.LapTimes.last().ElapsedTime;
    }
    car.FastLap = 3;
    car.FastTime = car.LapTimes[3].LapTime;
    car.FastLapData = car.OptimalLap = car.LapTimes[3];
    Competitors.append(car);
    TScoreboard entry;
    entry.Slot = c;
    LiveRunningOrder.append(entry);
  }
  SessionBestLap = Competitors[0].OptimalLap;
  PointViewAtSources();
  ViewSessionInfo = LiveSessionInfo;
}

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
      for (int i = 0; i < kSections; ++i) {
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
