// The session snapshot and the restore for a synthetic race of 33 cars and 200 laps, decoded once with
// the session database on: building the stream (on the main thread when a session closes: goal at most
// one display period, 500 ms), compressing it (on a worker thread), building and compressing it as
// ".bin" files and session transfers hold it (goal at most 1 s), loading it back (inflate, decode,
// rebuild) and restoring the session from its database.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "decoded_race.h"
#include "model/model_globals.h"
#include "model/session_restore.h"
#include "model/session_snapshot.h"

namespace tarvik {
namespace {

// The decoded race: its database file and its snapshot, both compressed and not.
struct Race {
  QTemporaryDir dir;
  QString databaseFile;
  int32_t timeFactor = 1;
  QByteArray stream;
  QByteArray compressed;
};

const Race& DecodedRace() {
  static Race* race = [] {
    auto* r = new Race;
    TheSessionDatabaseFolders = {r->dir.path() + '/', r->dir.path() + "/tarvik", r->dir.path() + "/tarvik"};
    ResetModelGlobals();
    DatabasePath = r->dir.path() + '/';
    OpenSessionDatabase(QStringLiteral("race.abs"), true);
    DecodeFeedsimRace(r->dir.filePath("tarvik.ini"), FeedsimRace(33, 200));
    r->databaseFile = SessionDatabaseFileName();
    r->timeFactor = LiveSessionInfo.TimeFactor;
    SaveSessionSnapshot(r->stream);
    r->compressed = CompressedSessionSnapshot();
    return r;
  }();
  return *race;
}

void ReportSizes(benchmark::State& state) {
  state.counters["stream_MB"] = double(DecodedRace().stream.size()) / (1 << 20);
  state.counters["compressed_MB"] = double(DecodedRace().compressed.size()) / (1 << 20);
}

void BM_SnapshotBuild(benchmark::State& state) {
  DecodedRace();
  for (auto _ : state) {
    QByteArray stream;
    SaveSessionSnapshot(stream);
    benchmark::DoNotOptimize(stream.data());
  }
  ReportSizes(state);
}
BENCHMARK(BM_SnapshotBuild)->Unit(benchmark::kMillisecond);

void BM_SnapshotCompress(benchmark::State& state) {
  const Race& race = DecodedRace();
  for (auto _ : state) benchmark::DoNotOptimize(CompressSnapshotStream(race.stream).data());
  ReportSizes(state);
}
BENCHMARK(BM_SnapshotCompress)->Unit(benchmark::kMillisecond);

void BM_SnapshotBuildAndCompress(benchmark::State& state) {
  DecodedRace();
  for (auto _ : state) benchmark::DoNotOptimize(CompressedSessionSnapshot().data());
  ReportSizes(state);
}
BENCHMARK(BM_SnapshotBuildAndCompress)->Unit(benchmark::kMillisecond);

void BM_SnapshotDecode(benchmark::State& state) {
  const Race& race = DecodedRace();
  for (auto _ : state) {
    SessionSnapshot snapshot;
    ReadSessionSnapshot(race.stream, snapshot);
    benchmark::DoNotOptimize(snapshot.Competitors.data());
  }
  ReportSizes(state);
}
BENCHMARK(BM_SnapshotDecode)->Unit(benchmark::kMillisecond);

void BM_SnapshotLoad(benchmark::State& state) {
  const Race& race = DecodedRace();
  for (auto _ : state) {
    if (!LoadCompressedSessionSnapshot(race.compressed)) state.SkipWithError("the snapshot did not load");
  }
  ReportSizes(state);
}
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMillisecond);

void BM_SessionRestore(benchmark::State& state) {
  const Race& race = DecodedRace();
  for (auto _ : state) {
    state.PauseTiming();
    CloseSessionDatabase();
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = race.timeFactor;
    OpenSessionDatabase(race.databaseFile, false);
    state.ResumeTiming();
    if (!RestoreSessionFromDatabase({}, 0).Completed) state.SkipWithError("the restore failed");
  }
  state.counters["laps"] = 33 * 200;
}
BENCHMARK(BM_SessionRestore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
