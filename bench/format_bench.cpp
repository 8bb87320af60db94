// Formatting of lap times as the grids do on every display tick.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/time_format.h"

namespace tarvik {
namespace {

// Lap times from 20 s to a little over 2 h in uneven steps, so every layout and carry shows up.
std::vector<double> LapTimes() {
  std::vector<double> laps;
  for (double seconds = 20.0; seconds < 7300.0; seconds += 0.7913) laps.push_back(seconds);
  return laps;
}

void BM_FormatSeconds(benchmark::State& state) {
  const std::vector<double> laps = LapTimes();
  const bool compact = state.range(0) != 0;
  const int decimals = static_cast<int>(state.range(1));
  for (auto _ : state)
    for (double lap : laps) benchmark::DoNotOptimize(FormatSeconds(lap, compact, decimals));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(laps.size()));
}
BENCHMARK(BM_FormatSeconds)->Args({1, 3})->Args({0, 3})->Args({1, 0})->Args({1, 4});

}  // namespace
}  // namespace tarvik
