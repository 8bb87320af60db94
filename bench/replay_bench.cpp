// Replaying the shared 33-car, 200-lap race from its log at top speed, beside decoding the same race
// straight from memory (50 messages per drain, as the decode benchmark does) in the same iteration:
// once through the ReplayPlayer and the input dispatcher alone, and once through the program's own
// replay path (the main window's Replay menu). Reports the replay's messages per second, the
// decode's, and the replay's time as a multiple of the decode's beside its goal (at most 1.2), all in
// processor time of the main thread, where both run.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench_decoder.h"
#include "bench_race.h"
#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "program_replay.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/replay_pacing.h"
#include "shell/replay_player.h"

namespace tarvik {
namespace {

constexpr int kMessagesPerDrain = 50;
// The replay may take at most this multiple of the decode's time.
constexpr double kReplayDecodeGoal = 1.2;

const QList<QByteArray>& RaceDrains() {
  static const QList<QByteArray> drains = SessionDrains(BenchRaceOptions(), kMessagesPerDrain);
  return drains;
}

// The main thread's processor time since `start` (ThreadSeconds): the replay and the decode both run
// there, and other work on a loaded machine does not count.
double Seconds(double start) { return ThreadSeconds() - start; }

double ReplaySeconds(TKastrow& decoder, const QString& log) {
  TInputDispatcher dispatcher(decoder);
  ReplayPlayer player;
  player.Hooks.Decode = [&dispatcher] { dispatcher.ProcessInput(); };
  player.SetSpeed(kFastestReplaySpeed);
  player.Open(log);
  const double start = ThreadSeconds();
  player.Play();
  while (player.Playing()) player.Step();  // every step asks for the next at once at top speed
  SessionDatabase.Settle();                // the replay is over once every row is written
  return Seconds(start);
}

// The race's log in a file of its own; the number of messages in it.
int64_t WriteRaceLog(const QString& log) { return WriteReplayLog(log, RaceDrains()); }

double DecodeSeconds(bool withDatabase) {
  BenchDecoder decode(withDatabase);
  const double start = ThreadSeconds();
  for (const QByteArray& drain : RaceDrains()) decode.Drain(drain);
  decode.Settle();
  return Seconds(start);
}

void ReportRatio(benchmark::State& state, int64_t messages, double replaySeconds, double decodeSeconds) {
  const double iterations = double(state.iterations());
  state.counters["messages"] = double(messages);
  state.counters["replay messages/s"] = double(messages) * iterations / replaySeconds;
  state.counters["decode messages/s"] = double(messages) * iterations / decodeSeconds;
  state.counters["replay/decode time"] = replaySeconds / decodeSeconds;
  state.counters["goal"] = kReplayDecodeGoal;
}

void BM_ReplayRace(benchmark::State& state) {
  const bool withDatabase = state.range(0) != 0;
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("race.log"));
  const int64_t messages = WriteRaceLog(log);
  {
    // An untimed round first, as for the program's replay below.
    BenchDecoder replay(withDatabase);
    ReplaySeconds(replay.Decoder(), log);
  }
  DecodeSeconds(withDatabase);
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
    decodeSeconds += DecodeSeconds(withDatabase);
    state.ResumeTiming();
  }
  ReportRatio(state, messages, replaySeconds, decodeSeconds);
}
BENCHMARK(BM_ReplayRace)->ArgName("database")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplayRaceThroughTheProgram(benchmark::State& state) {
  const bool withDatabase = state.range(0) != 0;
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("race.log"));
  const int64_t messages = WriteRaceLog(log);
  // An untimed round first: the process's first use of fresh memory (the model's pages, the kept
  // feed's ring) would otherwise be charged to whichever of the two runs first.
  ProgramReplaySeconds(log, withDatabase);
  DecodeSeconds(withDatabase);
  ProgramReplay replay;
  double decodeSeconds = 0;
  // The two take turns going first: memory the other has just freed is quicker to fill than memory
  // the allocator has meanwhile given back, and neither should always have it.
  bool decodeFirst = false;
  const auto decode = [&] {
    state.PauseTiming();
    decodeSeconds += DecodeSeconds(withDatabase);
    state.ResumeTiming();
  };
  for (auto _ : state) {
    if (decodeFirst) decode();
    const ProgramReplay once = ProgramReplaySeconds(log, withDatabase);
    replay.replaySeconds += once.replaySeconds;
    replay.closeSeconds += once.closeSeconds;
    if (!decodeFirst) decode();
    decodeFirst = !decodeFirst;
  }
  ReportRatio(state, messages, replay.replaySeconds, decodeSeconds);
  state.counters["session close s"] = replay.closeSeconds / double(state.iterations());
}
BENCHMARK(BM_ReplayRaceThroughTheProgram)
    ->ArgName("database")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace tarvik
