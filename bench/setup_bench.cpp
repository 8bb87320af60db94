// Merging another session file into the session database (the settings dialog's "Merge Sessions"):
// 10,000 flag-period rows copied in one transaction by the engine (INSERT ... SELECT from the attached
// file), against the same rows appended one at a time, each in a transaction of its own as a
// row-at-a-time table post does.
// The goal: the merge at least 10 times faster.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/session_schema.h"
#include "platform/database.h"
#include "setup/database_tools.h"

namespace tarvik {
namespace {

constexpr int kRows = 10000;

QString SessionFile(const QTemporaryDir& dir, const QString& name, int rows) {
  const QString path = dir.filePath(name);
  QFile::remove(path);
  Database db;
  db.Open(path);
  for (const TableDef& table : SessionTableDefs()) {
    for (const QString& statement : CreateTableStatements(table)) db.Prepare(statement).Execute();
  }
  Transaction transaction(db);
  Statement insert =
      db.Prepare("INSERT INTO FlagTimes (SessionCode, TrackStatus, LeaderLap) VALUES (?1, ?2, ?3)");
  for (int i = 0; i < rows; ++i) {
    insert.BindAll({QStringLiteral("R1"), i % 2 ? QStringLiteral("Y") : QStringLiteral("G"), i});
    insert.Execute();
  }
  transaction.Commit();
  return path;
}

void BM_MergeSessionFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString source = SessionFile(dir, "source.abs", kRows);
  for (auto _ : state) {
    state.PauseTiming();
    const QString live = SessionFile(dir, "live.abs", 0);
    Database target;
    target.Open(live);
    state.ResumeTiming();
    const MergeResult result = MergeSessionFile(target, source);
    benchmark::DoNotOptimize(result.appended.size());
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_MergeSessionFile)->Unit(benchmark::kMillisecond);

void BM_MergeRowByRow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString source = SessionFile(dir, "source.abs", kRows);
  for (auto _ : state) {
    state.PauseTiming();
    const QString live = SessionFile(dir, "live.abs", 0);
    Database target;
    target.Open(live);
    Database from;
    from.Open(source, Database::OpenMode::kReadOnly);
    state.ResumeTiming();
    Statement read = from.Prepare("SELECT SessionCode, TrackStatus, LeaderLap FROM FlagTimes");
    while (read.Step()) {
      Transaction transaction(target);
      Statement insert =
          target.Prepare("INSERT INTO FlagTimes (SessionCode, TrackStatus, LeaderLap) VALUES (?1, ?2, ?3)");
      for (int c = 0; c < 3; ++c) insert.Bind(c + 1, read.Column(c));
      insert.Execute();
      transaction.Commit();
    }
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_MergeRowByRow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
