// One display tick of the main window: re-point the view copy and refill the session results grid
// (40 cars, 20 columns) in a grid widget, every car's last lap changed since the previous tick. The
// tick runs every 500 ms; the goal is 5 ms or less.
#include <benchmark/benchmark.h>

#include "grids/display_refresh.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr int kCars = 40;

void BuildRace() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.ElapsedTime = 3000;
  TScoreboard empty;
  empty.Slot = -1;
  LiveRunningOrder = TrackPositionOrder = FastLapOrder = {empty};
  for (int i = 0; i < kCars; ++i) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(i + 2);
    car.FirstName = QStringLiteral("Driver");
    car.LastName = QStringLiteral("Number%1").arg(i);
    car.Status = QStringLiteral("Active");
    car.Rank = car.PrevRank = car.TrackPosition = i + 1;
    car.StartPosition = kCars - i;
    car.Laps = 50;
    car.LapTime = 60000 + i * 37;
    car.FastTime = 59000 + i * 41;
    car.ElapsedTime = 2900000 + i * 1300;
    car.GapOnTrack = 1300;
    car.BestSpeed = 150 - i * 0.1;
    car.LastSpeed = 149 - i * 0.1;
    car.TimeBPrec = QStringLiteral("1.300");
    car.TimeBLeader = QString::number(i * 1.3, 'f', 3);
    Competitors.append(car);
    TScoreboard entry;
    entry.Slot = i;
    LiveRunningOrder.append(entry);
    TrackPositionOrder.append(entry);
    FastLapOrder.append(entry);
  }
  TeamCarSlot = 7;
}

void BM_DisplayTick(benchmark::State& state) {
  BuildRace();
  SessionResultsGrid grid;
  const QStringList headers = {"CK",         "P",           "Nr",        "Name",     "Laps",
                               "LapTime",    "FastTime",    "BestSpeed", "Gap",      "Diff",
                               "Gap2Us",     "TrackGap2Us", "AheadUs",   "BehindUs", "Pace",
                               "\u00B1 FLT", "TOD",         "Status",    "OR",       "Imp"};
  grid.SetColCount(int(headers.size()));
  for (int col = 0; col < headers.size(); ++col) grid.SetCell(col, 0, headers[col]);
  grid.resize(1600, 900);
  grid.Results.LiveGapOnTrack = true;
  int64_t tick = 0;
  for (auto _ : state) {
    ++tick;
    for (TCompetitorInfo& car : Competitors) car.LapTime = 60000 + (tick * 13 + car.Rank) % 900;
    PointViewAtSources();
    grid.UpdateScoreboard();
    benchmark::DoNotOptimize(grid.Cell(5, kCars));
  }
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 5;
  ResetModelGlobals();
}
BENCHMARK(BM_DisplayTick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
