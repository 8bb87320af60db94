// The Sector Average export's reading of the section log at lap 800 of a 60-car race: its 20 sections give
// 960,000 section times. The export window reads them on a connection and a thread of their own while the
// main thread goes on (its longest block is in export_window_block_bench.cpp, beside the goal of 500 ms);
// this is the time that reading and laying the report out take, by car and by driver.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "exchange/spreadsheet/report_export.h"
#include "model/session_database.h"
#include "report_race.h"

namespace tarvik {
namespace {

constexpr int kCars = 60;
constexpr int kLaps = 800;

void BM_SectorAverageRead(benchmark::State& state) {
  QTemporaryDir dir;
  TheSessionDatabaseFolders = {dir.path() + '/', dir.path() + "/tarvik", dir.path() + "/tarvik"};
  DatabasePath = dir.path() + '/';
  OpenSessionDatabase(QStringLiteral("race.abs"), true);
  bench::BuildReportRace(kCars, kLaps, 5);
  bench::StoreReportRace();
  ReportOptions options;
  options.physical = options.track = true;  // every section of the track
  options.byDriver = state.range(0) == 1;
  state.SetLabel(options.byDriver ? "by driver" : "by car");
  qsizetype cells = 0;
  for (auto _ : state) {
    const SheetJob job = BuildReport(ReportKind::SectorAverages, 1,
                                     {QStringLiteral("Sectors"), QStringLiteral("A1")}, options);
    cells = job.ops.size();
  }
  state.counters["section_times"] = double(kCars) * kLaps * bench::kReportSections;
  state.counters["sheet_operations"] = double(cells);
  CloseSessionDatabase();
}
BENCHMARK(BM_SectorAverageRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tarvik
