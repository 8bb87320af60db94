// A car's sorted laps after a new lap, as every completed lap brings them up to date and takes the
// second-best lap from them, and as a window then reads them (which takes the sort): a long race's car
// with 600 laps and more, lap times with ties, and two laps without a time at the start of the list.
#include <benchmark/benchmark.h>

#include <random>

#include "model/lap_sorts.h"

namespace tarvik {
namespace {

TLapTimes LapOf(TCompetitorInfo& car, std::mt19937& random) {
  TLapTimes lap;
  lap.Lap = int32_t(car.LapTimes.size());
  lap.LapTime = lap.Lap < 2 ? 0 : 40000 + int64_t(random() % 1500);
  lap.Sections.resize(8);
  return lap;
}

void BM_SortedLapsAfterALap(benchmark::State& state) {
  const bool read = state.range(1) != 0;
  std::mt19937 random(600);
  TCompetitorInfo car;
  while (car.LapTimes.size() < state.range(0)) car.LapTimes.append(LapOf(car, random));
  UpdateSecondFastLap(car);
  for (auto _ : state) {
    car.LapTimes.append(LapOf(car, random));
    car.FastTime = 40000;
    UpdateSecondFastLap(car);
    if (read) benchmark::DoNotOptimize(car.SortedLaps.at(0).LapTime);
  }
}
BENCHMARK(BM_SortedLapsAfterALap)
    ->ArgNames({"laps", "read"})
    ->ArgsProduct({{30, 600}, {0, 1}})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
