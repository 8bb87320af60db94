// The session snapshot and the restore of the shared 24-hour race (60 cars, 800 laps), measured once
// on the finished race: building the snapshot stream and compressing it as ".bin" files and session
// transfers hold it (goal 1 s), loading it back (inflate, decode, rebuild; goal 2 s), and restoring
// the session from its database file after the program that wrote it closed it (open and restore;
// goal 2 s), and the session close's snapshot file written in pieces (main thread's share, peak memory). Times are wall-clock seconds (the compression may use several threads), with the process's
// processor time beside them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <ctime>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_restore.h"
#include "model/session_snapshot.h"
#include "model/track_configuration.h"
#include "model_memory.h"
#include "scale_race.h"
#include "shell/snapshot_file_writer.h"

namespace tarvik::bench {
namespace {

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs `work` and records its wall-clock and processor seconds under `name`.
template <typename Work>
void Time(QMap<QString, double>& figures, const QString& name, Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessSeconds();
  work();
  figures[name + QStringLiteral("_s")] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures[name + QStringLiteral("_cpu_s")] = ProcessSeconds() - cpuStart;
}

// The close's snapshot file as the main window writes it: the main thread's share (taking the session
// apart from the model) and the whole write, with the resident memory's peak above what it was before.
void MeasureClose(QMap<QString, double>& figures) {
  const QString fileName = QDir::temp().filePath(QStringLiteral("tarvik_bench_close.bin"));
  SnapshotFileWriter writer;
  bool taken = false;
  ReturnFreePages();
  ResetPeakResident();
  const double before = ResidentMegabytes("VmRSS:");
  Time(figures, QStringLiteral("close_main"), [&] { taken = writer.Start(fileName, [](const auto&) {}); });
  Time(figures, QStringLiteral("close_write"), [&] { writer.Finish(); });
  figures[QStringLiteral("close_peak_mb")] = ResidentMegabytes("VmHWM:") - before;
  figures[QStringLiteral("close_file_mb")] = taken ? double(QFileInfo(fileName).size()) / (1 << 20) : 0;
  QFile::remove(fileName);
  int64_t model = 0;
  for (const MemoryShare& share : ModelMemoryByRecord()) model += share.Bytes;
  figures[QStringLiteral("model_mb")] = double(model) / (1 << 20);
}

QMap<QString, double> MeasureSnapshotAndRestore() {
  QMap<QString, double> figures;
  const QString databaseFile = SessionDatabaseFileName();
  const int32_t timeFactor = LiveSessionInfo.TimeFactor;
  MeasureClose(figures);

  QByteArray stream;
  QByteArray compressed;
  Time(figures, QStringLiteral("build"), [&] { SaveSessionSnapshot(stream); });
  Time(figures, QStringLiteral("compress"), [&] { compressed = CompressSnapshotStream(stream); });
  figures[QStringLiteral("stream_mb")] = double(stream.size()) / (1 << 20);
  figures[QStringLiteral("compressed_mb")] = double(compressed.size()) / (1 << 20);
  stream = {};
  // The file as the program that wrote it leaves it: the track stored as the main window stores it,
  // the file closed with its deferred indexes built.
  SaveTrackConfiguration();
  CloseSessionDatabase();
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = timeFactor;
  Time(figures, QStringLiteral("open"), [&] { OpenSessionDatabase(databaseFile, false, true); });
  RestoreResult restored;
  Time(figures, QStringLiteral("restore"), [&] { restored = RestoreSessionFromDatabase({}, 0); });
  figures[QStringLiteral("restored")] = restored.Completed;
  double laps = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) laps += car.Laps;
  figures[QStringLiteral("restored_laps")] = laps;
  // A load is the read (inflate and decode) and the rebuild, timed apart.
  SessionSnapshot snapshot;
  bool loaded = false;
  Time(figures, QStringLiteral("read"), [&] { loaded = ReadCompressedSessionSnapshot(compressed, snapshot); });
  Time(figures, QStringLiteral("apply"),
       [&] { loaded = loaded && ApplySessionSnapshot(std::move(snapshot)); });
  figures[QStringLiteral("loaded")] = loaded;
  return figures;
}

const bool kRegistered = RegisterScaleFinish(QStringLiteral("Snapshot"), MeasureSnapshotAndRestore);

double Figure(const QString& name) { return ScaleFinishFigures(QStringLiteral("Snapshot")).value(name); }

// One iteration timed as the sum of the named stages, each printed with its processor time.
void ReportStages(benchmark::State& state, std::initializer_list<const char*> stages, double goalSeconds) {
  double seconds = 0;
  double cpuSeconds = 0;
  for (const char* stage : stages) {
    const QString wall = QLatin1String(stage) + QStringLiteral("_s");
    seconds += Figure(wall);
    cpuSeconds += Figure(QLatin1String(stage) + QStringLiteral("_cpu_s"));
    state.counters[wall.toStdString()] = Figure(wall);
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["goal_s"] = goalSeconds;
}

void BM_ScaleSnapshotBuildAndCompress(benchmark::State& state) {
  ReportStages(state, {"build", "compress"}, 1);
  state.counters["stream_MB"] = Figure(QStringLiteral("stream_mb"));
  state.counters["compressed_MB"] = Figure(QStringLiteral("compressed_mb"));
}

// The session close: the main thread's share (goal: one display tick, 500 ms) is the iteration's
// time; the whole write and the memory it takes at its peak beside the model's (goal: the model and half
// of it again at most) are counters.
void BM_ScaleSessionClose(benchmark::State& state) {
  ReportStages(state, {"close_main"}, 0.5);
  state.counters["write_s"] = Figure(QStringLiteral("close_write_s"));
  state.counters["file_MB"] = Figure(QStringLiteral("close_file_mb"));
  const double model = Figure(QStringLiteral("model_mb"));
  state.counters["model_MB"] = model;
  state.counters["peak_growth_MB"] = Figure(QStringLiteral("close_peak_mb"));
  state.counters["peak/model"] = model > 0 ? (model + Figure(QStringLiteral("close_peak_mb"))) / model : 0;
  state.counters["goal_peak/model"] = 1.5;
  if (Figure(QStringLiteral("close_file_mb")) == 0) state.SkipWithError("the snapshot file was not written");
}

void BM_ScaleSnapshotLoad(benchmark::State& state) {
  ReportStages(state, {"read", "apply"}, 2);
  if (Figure(QStringLiteral("loaded")) == 0) state.SkipWithError("the snapshot did not load");
}

void BM_ScaleRestore(benchmark::State& state) {
  ReportStages(state, {"open", "restore"}, 2);
  state.counters["car_laps"] = Figure(QStringLiteral("restored_laps"));
  if (Figure(QStringLiteral("restored")) == 0) state.SkipWithError("the restore did not complete");
}

#define TARVIK_SCALE_ONCE(name) BENCHMARK(name)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)

TARVIK_SCALE_ONCE(BM_ScaleSnapshotBuildAndCompress);
TARVIK_SCALE_ONCE(BM_ScaleSessionClose);
TARVIK_SCALE_ONCE(BM_ScaleSnapshotLoad);
TARVIK_SCALE_ONCE(BM_ScaleRestore);

}  // namespace
}  // namespace tarvik::bench
