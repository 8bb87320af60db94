// One step of the replay remote: the replay snapshot of a decoded 40-car, 500-lap race built at half
// and at the whole of its elapsed time. A step walks each car's laps up to T once (and the best
// sections over them), so its time grows with the laps before T and never copies the lap lists.
// Reports the laps walked per second.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench_race.h"
#include "model/model_globals.h"
#include "model/replay_snapshot.h"

namespace tarvik {
namespace {

// The race decoded once into the live model; returns the leader's elapsed time at the finish.
int64_t DecodedRaceEnd() {
  static const int64_t end = [] {
    ResetModelGlobals();
    FeedSimOptions options = BenchRaceOptions();
    options.cars = 40;
    options.laps = 500;
    QTemporaryDir dir;
    TKastrow decoder;
    decoder.LoadSettings(dir.filePath(QStringLiteral("tarvik.ini")));
    UpdateDatabase = false;
    QByteArray buffer;
    for (const QByteArray& drain : SessionDrains(options, 50)) {
      buffer += drain;
      while (buffer.size() > 4 && decoder.ProcessMessage(buffer) != pmNoMessage) {
      }
    }
    int64_t last = 0;
    for (const TCompetitorInfo& car : Competitors)
      if (car.Laps < car.LapTimes.size()) last = std::max(last, car.LapTimes.at(car.Laps).ElapsedTime);
    return last + 1;
  }();
  return end;
}

void BM_ReplaySnapshotStep(benchmark::State& state) {
  const int64_t t = DecodedRaceEnd() * state.range(0) / 100;
  int64_t laps = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildReplaySnapshot(t));
    for (const TCompetitorInfo& car : ReplayState.Competitors) laps += car.Laps;
  }
  ShowLiveView();
  state.counters["cars"] = static_cast<double>(Competitors.size());
  state.counters["laps_per_second"] =
      benchmark::Counter(static_cast<double>(laps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplaySnapshotStep)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
