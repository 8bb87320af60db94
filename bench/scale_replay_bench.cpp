// The 24-hour race (60 cars, 800 laps) replayed through the program's own replay path at top speed:
// wall-clock seconds from "Play" to the last row written beside the goal of 10 s, with the main
// thread's processor time and the session's close (left out of the replay's time) beside them.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench_race.h"
#include "program_replay.h"
#include "scale_race.h"

namespace tarvik::bench {
namespace {

constexpr int kMessagesPerDrain = 50;
constexpr double kReplayGoalSeconds = 10;

void BM_ScaleReplayThroughTheProgram(benchmark::State& state) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("race.log"));
  const int64_t messages = WriteReplayLog(log, SessionDrains(ScaleRaceOptions(), kMessagesPerDrain));
  ProgramReplay replay;
  for (auto _ : state) {
    replay = ProgramReplaySeconds(log, true);
    state.SetIterationTime(replay.replayWallSeconds);
  }
  state.counters["replay_s"] = replay.replayWallSeconds;
  state.counters["goal_s"] = kReplayGoalSeconds;
  state.counters["main_thread_cpu_s"] = replay.replaySeconds;
  state.counters["close_cpu_s"] = replay.closeSeconds;
  state.counters["messages"] = double(messages);
}

BENCHMARK(BM_ScaleReplayThroughTheProgram)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik::bench
