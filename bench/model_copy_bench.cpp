// Copying a competitor record must not depend on its number of laps: the lap list is shared by the
// copies until one of them changes it.
#include <benchmark/benchmark.h>

#include "model/competitor_records.h"

namespace tarvik {
namespace {

void BM_CopyCompetitor(benchmark::State& state) {
  TCompetitorInfo car;
  car.Number = QStringLiteral("7");
  car.LapTimes.resize(state.range(0));
  for (TLapTimes& lap : car.LapTimes) lap.Sections.resize(8);
  car.SortedLaps = car.LapTimes;
  for (auto _ : state) {
    TCompetitorInfo copy = car;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyCompetitor)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace tarvik
