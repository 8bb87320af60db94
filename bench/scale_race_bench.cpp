// The shared 24-hour race (60 cars, 800 laps) as a whole: its replay into the model and the session
// database beside the goal of 10 s, and what the model holds per car-lap beside the goal of 1 KB, with
// the share of each record and the peak resident memory of the run.
#include <benchmark/benchmark.h>

#include "scale_race.h"

namespace tarvik::bench {
namespace {

constexpr double kReplayGoalSeconds = 10;
constexpr double kBytesPerLapGoal = 1024;

// Wall-clock time from the first message to the last row written; the decoding thread's and the
// writing thread's processor time beside it.
void BM_ScaleRace(benchmark::State& state) {
  const RaceFigures& race = ScaleRaceFigures();
  for (auto _ : state) state.SetIterationTime(race.ReplaySeconds);
  state.counters["replay_s"] = race.ReplaySeconds;
  state.counters["decode_s"] = race.DecodeSeconds;
  state.counters["writer_s"] = race.WriterSeconds;
  state.counters["goal_s"] = kReplayGoalSeconds;
  state.counters["messages"] = double(race.Messages);
  state.counters["car_laps"] = double(race.CarLaps);
}

// The heap the decode kept per car-lap, and the model's own blocks by record (each shared block once).
void BM_ScaleModelMemory(benchmark::State& state) {
  const RaceFigures& race = ScaleRaceFigures();
  const double laps = std::max<double>(double(race.CarLaps), 1);
  for (auto _ : state) state.SetIterationTime(0);
  state.counters["heap_B_per_lap"] = double(race.HeapGrowthBytes) / laps;
  state.counters["goal_B_per_lap"] = kBytesPerLapGoal;
  double model = 0;
  for (const MemoryShare& share : race.Memory) {
    model += double(share.Bytes);
    const QString name = QStringLiteral("B/lap %1").arg(share.Record).replace(u' ', u'_');
    state.counters[name.toStdString()] = double(share.Bytes) / laps;
  }
  state.counters["model_B_per_lap"] = model / laps;
  state.counters["heap_mb"] = double(race.HeapGrowthBytes) / (1 << 20);
  state.counters["peak_rss_mb"] = race.PeakRssMegabytes;
}

BENCHMARK(BM_ScaleRace)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleModelMemory)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tarvik::bench
