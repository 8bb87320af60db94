// The standings work after one completed lap in a full race: 40 cars with 500 laps each.
#include <benchmark/benchmark.h>

#include "model/class_ranks.h"
#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/standings.h"
#include "model/view_refresh.h"

namespace tarvik {
namespace {

constexpr int32_t kCars = 40;
constexpr int32_t kLaps = 500;

// A race in progress: every car has run kLaps green laps, a little slower the further down the
// field, and stands somewhere on the circuit.
void BuildRace() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.SessionStatus = QStringLiteral("Running");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.SessionLength = 6 * 3600;
  LiveSessionInfo.LapsToGo = 40;
  TrackData.TimeLines.resize(8);
  Competitors.reserve(kCars);
  for (int32_t slot = 0; slot < kCars; ++slot) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number((slot * 7) % 97 + 1);
    car.FirstName = QStringLiteral("Driver");
    car.LastName = car.Number;
    car.Class = QStringLiteral("GT");
    car.Status = QStringLiteral("Active");
    car.StartPosition = kCars - slot;
    const int64_t lapTime = 40000 + slot * 37;
    car.LapTimes.reserve(kLaps + 1);
    int64_t elapsed = 0;
    for (int32_t lap = 0; lap <= kLaps; ++lap) {
      TLapTimes l;
      l.Lap = lap;
      l.LapTime = lap == 0 ? 0 : lapTime + (lap * 13 + slot) % 500;
      elapsed += l.LapTime;
      l.ElapsedTime = elapsed;
      l.TrackStatus = QStringLiteral("G");
      l.LapStatus = QStringLiteral("T");
      car.LapTimes.append(l);
    }
    car.Laps = kLaps;
    car.CurrentLap = kLaps + 1;
    car.ElapsedTime = elapsed;
    car.LapTime = car.LapTimes.last().LapTime;
    car.FastTime = car.OverallBestTime = car.NTFTime = static_cast<int32_t>(lapTime);
    car.Telemetry.TimeLineIndex = car.Telemetry.TrackTimeLineIndex = slot % 8;
    car.Telemetry.LastLineTOD = static_cast<int32_t>(elapsed);
    car.Telemetry.LastLine = QStringLiteral("T1");
    Competitors.append(car);
  }
  LiveSessionInfo.ElapsedTime = static_cast<double>(Competitors.last().ElapsedTime) / 1000.0;
  RefreshView(Competitors[0]);
  UpdateRunningOrder();
}

// What the completed-lap handler runs: the view refresh with the laps-to-go projection for the car,
// then every standings order and the track-position orders.
void BM_StandingsAfterCompletedLap(benchmark::State& state) {
  BuildRace();
  int32_t slot = 0;
  for (auto _ : state) {
    RefreshView(Competitors[slot]);
    UpdateRunningOrder();
    UpdateLastLapRank();
    UpdateLinePositionRank();
    UpdateNonTowRank();
    UpdateFastLapOrder();
    UpdatePitStatus(false);
    MostPositionsGainedSlot = FindMostPositionsGained();
    slot = (slot + 1) % kCars;
  }
  benchmark::DoNotOptimize(LiveRunningOrder.data());
  ResetModelGlobals();
}
BENCHMARK(BM_StandingsAfterCompletedLap);

// The grid refresh's tidy-up: clean-up, car-number sort and re-pointing of the orders.
void BM_ClassRankOfFullField(benchmark::State& state) {
  BuildRace();
  for (auto _ : state) {
    std::swap(Competitors[0], Competitors[kCars - 1]);  // unsort it a little each round
    UpdateClassRank();
  }
  ResetModelGlobals();
}
BENCHMARK(BM_ClassRankOfFullField);

// The lap chart window opening: every lap rebuilt from elapsed times.
void BM_LapChartRebuild(benchmark::State& state) {
  BuildRace();
  for (auto _ : state) UpdateLapChartData(true);
  ResetModelGlobals();
}
BENCHMARK(BM_LapChartRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
