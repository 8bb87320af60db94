// One display tick of the main window: re-point the view copy and refill the session results grid
// (40 cars, 20 columns) in a grid widget, every car's last lap changed since the previous tick. The
// tick runs every 500 ms; the goal is 5 ms or less.
#include <benchmark/benchmark.h>

#include "display_race.h"
#include "grids/display_refresh.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

void BM_DisplayTick(benchmark::State& state) {
  BuildDisplayRace();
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
    benchmark::DoNotOptimize(grid.Cell(5, kDisplayRaceCars));
  }
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 5;
  ResetModelGlobals();
}
BENCHMARK(BM_DisplayTick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
