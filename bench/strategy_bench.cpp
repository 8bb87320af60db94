// The strategy windows' refreshes: the pit windows table and chart of 40 cars with 500 laps and 10
// stops each, and of 60 cars at lap 50 of 800 with all their stops still to come, on a 1,000 x 700
// chart (goal: 10 ms beside the 500 ms display tick); the drive times of a
// 24-hour race of 60 cars with 25 stints each, built first and refreshed later (goal: 50 ms); and one
// stint edit beside a bare one-transaction rewrite of the Stints rows (goal: at most twice as long).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/stints.h"
#include "platform/dialogs.h"
#include "strategy/drive_times_table.h"
#include "strategy/pit_windows_table.h"
#include "strategy/stint_editing.h"

namespace tarvik {
namespace {

void BuildPitRace(int cars, int laps, int stops, int lapsToGo) {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.TotalLaps = laps + lapsToGo;
  LiveSessionInfo.LeaderLap = laps;
  LiveSessionInfo.PaceLaps = 2;
  TScoreboard none;
  none.Slot = -1;
  LiveRunningOrder = {none};
  LapPositions.resize(laps + 1);
  for (int lap = 1; lap <= laps; ++lap) {
    LapPositions[lap].resize(2);
    LapPositions[lap][1].TrackStatus = lap % 40 < 4 ? QStringLiteral("Y") : QStringLiteral("G");
  }
  const int every = laps / (stops + 1);
  for (int c = 0; c < cars; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 2);
    car.LastName = QStringLiteral("Driver%1").arg(c);
    car.Status = QStringLiteral("Active");
    car.Rank = c + 1;
    car.Laps = laps;
    car.CurrentLap = laps + 1;
    car.LapsToGo = lapsToGo;
    car.FuelCapacity = 18.5;
    car.FuelEconomyGreen = 5;
    car.FuelEconomyYellow = 10;
    car.LapTimes.resize(laps + 1);
    for (int lap = 1; lap <= laps; ++lap) {
      TLapTimes& record = car.LapTimes[lap];
      record.TrackStatus = QStringLiteral("G");
      record.TireType = QStringLiteral("P");
      record.FuelUsed = lap % every == 0 ? 0 : car.LapTimes.at(lap - 1).FuelUsed + 0.5;
    }
    for (int s = 1; s <= stops; ++s) {
      TSectionTimes stop;
      stop.SectionIndex = s * every;
      stop.SectionTime = 30000;
      stop.ElapsedTime = s * every * 100000;
      car.PitStopTimes.append(stop);
    }
    car.LastPitLap = stops * every;
    Competitors.append(car);
    LiveRunningOrder.append({c, 0});
  }
  ViewSessionInfo = LiveSessionInfo;
}

// Arguments: cars, laps run, stops made, laps to go.
void BM_PitWindowsRefresh(benchmark::State& state) {
  BuildPitRace(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
  GridCells cells(8, 21);
  PitWindowsTable table;
  table.cells = &cells;
  table.rowPlace = [](int row) { return PitChartRow{row * 16, 16}; };
  QImage chart(1000, 700, QImage::Format_RGB32);
  const PitWindowsRefreshOptions options;
  for (auto _ : state) benchmark::DoNotOptimize(RefreshPitWindows(table, chart, options, 0xF0F0F0));
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 10;
  ResetModelGlobals();
}
BENCHMARK(BM_PitWindowsRefresh)->Args({40, 500, 10, 50})->Args({60, 50, 1, 750})->Unit(benchmark::kMillisecond);

// A session database in a folder of its own, open while the object lives.
class BenchSession {
 public:
  BenchSession() {
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("bench.abs"), true);
  }
  ~BenchSession() { CloseSessionDatabase(); }

 private:
  QTemporaryDir dir_;
};

// 60 cars, 25 stints each over 24 hours, three drivers a car taking turns; the rows written.
void BuildStintRace() {
  ResetModelGlobals();
  LiveSessionInfo.SessionCode = QStringLiteral("R1");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.ElapsedTime = 24 * 3600 - 600;
  LiveSessionInfo.SessionLength = 24 * 3600;
  QStringList team;
  const int32_t stint = 24 * 3600000 / 25;
  for (int c = 0; c < 60; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 2);
    car.Laps = 800;
    car.CurrentLap = 801;
    for (int s = 0; s < 25; ++s) {
      TStint record;
      record.DriverName = QStringLiteral("Driver %1-%2").arg(c).arg(s % 3);
      record.StartLap = s * 32 + 1;
      record.EndLap = s == 24 ? 0 : s * 32 + 32;
      record.StartTime = s * stint;
      record.EndTime = s == 24 ? 0 : (s + 1) * stint;
      car.Stints.append(record);
    }
    Competitors.append(car);
    team.append(car.Number);
  }
  TeamCars = team.join(u',');
  ViewSessionInfo = LiveSessionInfo;
  SaveStints(true);
}

void DriveTimesGoal(benchmark::State& state) { state.counters["goal_ms"] = 50; }

void BM_DriveTimesFirstRefresh(benchmark::State& state) {
  BenchSession session;
  BuildStintRace();
  for (auto _ : state) {
    DriveTimesReport report;
    report.DriveTimeWindow = 21600000;
    report.DriveTimeMax = 14400000;
    RefreshDriveTimes(report, {});
    benchmark::DoNotOptimize(report.Table->RowCount());
  }
  DriveTimesGoal(state);
}
BENCHMARK(BM_DriveTimesFirstRefresh)->Unit(benchmark::kMillisecond);

void BM_DriveTimesLaterRefresh(benchmark::State& state) {
  BenchSession session;
  BuildStintRace();
  DriveTimesReport report;
  report.DriveTimeWindow = 21600000;
  report.DriveTimeMax = 14400000;
  RefreshDriveTimes(report, {});
  for (auto _ : state) {
    RefreshDriveTimes(report, {});
    benchmark::DoNotOptimize(report.Table->RowCount());
  }
  DriveTimesGoal(state);
}
BENCHMARK(BM_DriveTimesLaterRefresh)->Unit(benchmark::kMillisecond);

// The bare rewrite the edit ends with: every stint row of the session in one transaction.
void BM_StintRowsRewrite(benchmark::State& state) {
  BenchSession session;
  BuildStintRace();
  for (auto _ : state) SaveStints(true);
}
BENCHMARK(BM_StintRowsRewrite)->Unit(benchmark::kMillisecond);

// One driver name edited through its prompt: the goal is at most twice the bare rewrite.
void BM_StintEdit(benchmark::State& state) {
  BenchSession session;
  BuildStintRace();
  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  int n = 0;
  for (auto _ : state) {
    const TStint& stint = Competitors.at(30).Stints.at(12);
    dialogs.QueueInput(QStringLiteral("Driver %1").arg(++n));
    EditStintField({Competitors.at(30).Number, stint.StartLap, stint.EndLap, stint.DriverName},
                   QStringLiteral("Driver"));
    dialogs.Clear();
  }
  InstallDialogs(nullptr);
}
BENCHMARK(BM_StintEdit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
