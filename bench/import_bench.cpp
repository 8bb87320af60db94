// Importing the four reports of the whole-race benchmark's race (33 cars, 200 laps) into a fresh model
// and session database, as a user does it: Session-Detail, Sections (which extracts the track),
// Passings, Sections again, Results, then Apply with the analysis's default phases and the race
// rank. Run it beside BM_DecodeRace, which decodes the same race's feed. Counters: report lines read
// per second, and the share of the time that Apply takes.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "bench_race.h"
#include "exchange/reportimport/report_importer.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/number_conversion.h"
#include "tavrel_reports.h"

namespace tarvik {
namespace {

const TavrelReports& RaceReports() {
  static const TavrelReports reports = WriteTavrelReports(FeedSimulator(BenchRaceOptions()).Generate());
  return reports;
}

QString WriteReport(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  QFile file(dir.filePath(QString::fromLatin1(name)));
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return file.fileName();
}

void BM_ImportRace(benchmark::State& state) {
  const TavrelReports& reports = RaceReports();
  QTemporaryDir dir;
  const QString session = WriteReport(dir, "Session-Detail.csv", reports.sessionDetail);
  const QString sections = WriteReport(dir, "Sections-Detail.csv", reports.sections);
  const QString passings = WriteReport(dir, "Passings-Detail.csv", reports.passings);
  const QString results = WriteReport(dir, "Results-Detail.csv", reports.results);
  const int64_t lines = reports.sessionDetail.count("\r\n") + 2 * reports.sections.count("\r\n") +
                        reports.passings.count("\r\n") + reports.results.count("\r\n");
  SetDecimalSeparator(u'.');
  double applySeconds = 0;
  double totalSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir databases;
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = 10;
    TheSessionDatabaseFolders.DataFolder = databases.path() + u'/';
    TheSessionDatabaseFolders.AppFileName = databases.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = databases.filePath(QStringLiteral("tarvik"));
    DatabasePath = databases.path() + u'/';
    OpenSessionDatabase(QStringLiteral("tarvik.abs"), true);
    TReportImporter importer;
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    for (const QString& file : {session, sections, passings, sections, results})
      importer.ProcessReportFile(file);
    const auto read = std::chrono::steady_clock::now();
    importer.ApplyImport();
    const auto end = std::chrono::steady_clock::now();
    applySeconds += std::chrono::duration<double>(end - read).count();
    totalSeconds += std::chrono::duration<double>(end - start).count();

    state.PauseTiming();
    CloseSessionDatabase();
    ResetModelGlobals();
    state.ResumeTiming();
  }
  ResetDecimalSeparator();
  state.counters["lines"] = double(lines);
  state.counters["lines/s"] =
      benchmark::Counter(double(lines) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["apply share"] = applySeconds / totalSeconds;
}
BENCHMARK(BM_ImportRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tarvik
