// One display tick's refresh of the extra scoreboards: 40 cars, 30 columns, one or three windows
// open, every car's last lap changed since the previous tick. The tick runs every 500 ms; the goal is
// 5 ms or less per window.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>
#include <vector>

#include "common/widgets/string_grid.h"
#include "display_race.h"
#include "model/view_refresh.h"
#include "scoreboard/f7_form.h"

namespace tarvik {
namespace {

const QStringList& ThirtyColumns() {
  static const QStringList titles{
      "POS",         "P",          "Nr",   "Name",    "Laps", "LapTime", "FastTime", "BestSpeed",
      "LastSpeed",   "Gap",        "Diff", "Gap2Us",  "Pits", "LSP",     "Status",   "CLASS",
      "ElapsedTime", "\u00B1 FLT", "FL",   "Average", "OR",   "Led",     "St",       "Imp",
      "GapOnTrack",  "GapToNext",  "Team", "Make",    "GLSP", "MSP"};
  return titles;
}

void BM_ScoreboardRefresh(benchmark::State& state) {
  const int windows = int(state.range(0));
  BuildDisplayRace();
  std::vector<std::unique_ptr<TF7>> scoreboards;
  for (int n = 0; n < windows; ++n) {
    auto scoreboard = std::make_unique<TF7>();
    scoreboard->Tag = n;
    scoreboard->mnuAutoDisplayMode->setChecked(false);
    scoreboard->resize(1600, 1000);
    scoreboard->show();
    scoreboard->sgdResults->SetColCount(int(ThirtyColumns().size()));
    for (int col = 0; col < ThirtyColumns().size(); ++col)
      scoreboard->sgdResults->SetCell(col, 0, ThirtyColumns()[col]);
    scoreboard->FindCarColumn();
    scoreboards.push_back(std::move(scoreboard));
  }
  int64_t tick = 0;
  QElapsedTimer clock;
  int64_t nanoseconds = 0;
  for (auto _ : state) {
    ++tick;
    for (TCompetitorInfo& car : Competitors) car.LapTime = 60000 + (tick * 13 + car.Rank) % 900;
    PointViewAtSources();
    clock.start();
    for (const auto& scoreboard : scoreboards) scoreboard->FormShow();
    nanoseconds += clock.nsecsElapsed();
    benchmark::DoNotOptimize(scoreboards.back()->sgdResults->Cell(5, kDisplayRaceCars));
  }
  state.counters["windows"] = windows;
  state.counters["per_window_ms"] = double(nanoseconds) / 1e6 / double(state.iterations()) / windows;
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 5;
  scoreboards.clear();
  ResetModelGlobals();
}
BENCHMARK(BM_ScoreboardRefresh)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
