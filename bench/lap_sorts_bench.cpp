// Sorting a car's laps again after a new lap, as every completed lap does: a long race's car with 600
// laps and more, lap times with ties, and two laps without a time at the start of the list.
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

void BM_SortCarLapsAfterALap(benchmark::State& state) {
  std::mt19937 random(600);
  TCompetitorInfo car;
  while (car.LapTimes.size() < state.range(0)) car.LapTimes.append(LapOf(car, random));
  SortCarLaps(car);
  for (auto _ : state) {
    car.LapTimes.append(LapOf(car, random));
    SortCarLaps(car);
  }
}
BENCHMARK(BM_SortCarLapsAfterALap)->Arg(30)->Arg(600)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
