// Replaying the shared 33-car, 200-lap race from its log at top speed, through the ReplayPlayer and
// the input dispatcher as the program does, beside decoding the same race straight from memory (50
// messages per drain, as the decode benchmark does) in the same iteration. Reports the replay's
// messages per second, the decode's, and the replay's time as a multiple of the decode's (goal: at
// most 1.2).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "bench_decoder.h"
#include "bench_race.h"
#include "model/model_globals.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/replay_pacing.h"
#include "shell/replay_player.h"

namespace tarvik {
namespace {

constexpr int kMessagesPerDrain = 50;

const QList<QByteArray>& RaceDrains() {
  static const QList<QByteArray> drains = SessionDrains(BenchRaceOptions(), kMessagesPerDrain);
  return drains;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReplaySeconds(TKastrow& decoder, const QString& log) {
  TInputDispatcher dispatcher(decoder);
  ReplayPlayer player;
  player.Hooks.Decode = [&dispatcher] { dispatcher.ProcessInput(); };
  player.SetSpeed(kFastestReplaySpeed);
  player.Open(log);
  const auto start = std::chrono::steady_clock::now();
  player.Play();
  while (player.Playing()) player.Step();  // every step asks for the next at once at top speed
  SessionDatabase.Settle();                // the replay is over once every row is written
  return Seconds(start);
}

void BM_ReplayRace(benchmark::State& state) {
  const bool withDatabase = state.range(0) != 0;
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("race.log"));
  int64_t messages = 0;
  {
    QFile file(log);
    file.open(QIODevice::WriteOnly);
    for (const QByteArray& drain : RaceDrains()) {
      file.write(drain);
      messages += drain.count("\r\n");
    }
  }
  double replaySeconds = 0;
  double decodeSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchDecoder replay(withDatabase);
      state.ResumeTiming();
      replaySeconds += ReplaySeconds(replay.Decoder(), log);
      state.PauseTiming();
    }
    {
      BenchDecoder decode(withDatabase);
      const auto start = std::chrono::steady_clock::now();
      for (const QByteArray& drain : RaceDrains()) decode.Drain(drain);
      decode.Settle();
      decodeSeconds += Seconds(start);
    }
    state.ResumeTiming();
  }
  const double iterations = double(state.iterations());
  state.counters["messages"] = double(messages);
  state.counters["replay messages/s"] = double(messages) * iterations / replaySeconds;
  state.counters["decode messages/s"] = double(messages) * iterations / decodeSeconds;
  state.counters["replay/decode time"] = replaySeconds / decodeSeconds;
}
BENCHMARK(BM_ReplayRace)->ArgName("database")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tarvik
