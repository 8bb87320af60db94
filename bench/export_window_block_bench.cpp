// The export window's long commands at lap 800 of a 60-car race, clicked in the program's window and
// written into a headless office: "Update All Laps" (the team car's 19 columns and ten listed cars with
// 30 columns each on sheets of their own, every lap), "Export All" (four reports of 60 cars) and the
// "Sector Average" report (the averages of the 960,000 section times in the session's section log).
// The office writes while the main thread goes on handling its events (the feed, the displays); the
// longest time the main thread left its events waiting during the command is printed beside its goal of
// 500 ms, with the command's wall time.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <chrono>

#include "bench_program.h"
#include "common/spreadsheet_columns.h"
#include "exchange/excel_interface_form.h"
#include "exchange/spreadsheet/lap_time_row.h"
#include "latency_probe.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"
#include "office_bench.h"
#include "report_race.h"
#include "shell/program_forms.h"

namespace tarvik {
namespace {

constexpr int kCars = 60;
constexpr int kLaps = 800;
constexpr int kListedCars = 10;
constexpr double kGoalMs = 500;

// Ticks listed car `row`, puts it on its own sheet and gives each of the track's sections a column
// after the ten cells of its lap.
void SetUpListedRow(TfrmExcelInterface& window, int row, const QString& sheet) {
  auto* grid = qobject_cast<QGridLayout*>(window.tabLapTimes->findChild<QScrollArea*>()->widget()->layout());
  const auto cell = [grid, row](int column) { return grid->itemAtPosition(row + 1, column)->widget(); };
  static_cast<QCheckBox*>(cell(0))->setChecked(true);
  static_cast<QComboBox*>(cell(1))->setEditText(sheet);
  for (int k = 0; k < bench::kReportSections; ++k)
    static_cast<QLineEdit*>(cell(12 + k))->setText(ExcelColumnLetters(11 + k) + QStringLiteral("1"));
}

void BM_ExportWindowMainThreadBlock(benchmark::State& state) {
  const bool updateAllLaps = state.range(0) == 0, sectorAverage = state.range(0) == 2;
  state.SetLabel(
      QStringList{"Update All Laps", "Export All", "Sector Average"}[state.range(0)].toStdString());
  BenchProgram program;
  bench::OfficeBench office;  // ended at the benchmark's end, while the bridge is still there
  TfrmMain form(program.Environment());
  form.resize(1400, 800);
  CreateProgramForms(&form);
  form.show();
  QCoreApplication::processEvents();
  bench::BuildReportRace(kCars, kLaps, 5);
  // The sections are named as the lap-time section cells look for them.
  for (qsizetype s = 0; s < TrackData.SectionList.size(); ++s)
    TrackData.SectionList[s].Name = SectionColumnName(s);
  if (sectorAverage) bench::StoreReportRace();
  TeamCars = Competitors[0].Number;
  TeamCarSlot = 0;
  CopyTeamCar(Competitors[0]);

  QStringList liveSheets{QStringLiteral("Team")};
  for (int c = 1; c <= kListedCars; ++c) liveSheets << QStringLiteral("Car%1").arg(c);
  std::unique_ptr<OfficeWorkbook> live =
      office.link.CreateWorkbook(program.Dir.filePath("live.xlsx"), liveSheets);
  std::unique_ptr<OfficeWorkbook> reports =
      office.link.CreateWorkbook(program.Dir.filePath("reports.xlsx"), {"Ranks", "Sectors", "BestLap"});
  TfrmExcelInterface& window = *Forms.frmExcelInterface;
  window.OfficeOptions = bench::OfficeBench::Options(office.folder);
  window.show();
  window.edtLiveWorkbook->setText(program.Dir.filePath("live.xlsx"));
  window.LoadWorkbook(window.btnLoadLiveWorkbook);
  window.findChild<QComboBox*>("cbxLapSheet")->setEditText(QStringLiteral("Team"));
  window.ApplySheettoAllTeams();
  for (int c = 1; c <= kListedCars; ++c) {
    window.AddCarToList(Competitors[c].Number);
    SetUpListedRow(window, c - 1, liveSheets[c]);
  }
  window.edtReportWorkbook->setText(program.Dir.filePath("reports.xlsx"));
  window.LoadWorkbook(window.btnLoadReportWorkbook);
  for (const auto& [box, sheet] : {std::pair{"cbxFastLapSheet", "Ranks"},
                                   {"cbxtheoreticalSheet", "Ranks"},
                                   {"cbxBestLapSectorsSheet", "BestLap"},
                                   {"cbxBestSectorsSheet", "Sectors"},
                                   {"cbxSectorAverageSheet", "Sectors"}})
    window.findChild<QComboBox*>(box)->setEditText(QString::fromLatin1(sheet));
  window.findChild<QLineEdit*>("edtTheoreticalCell")->setText(QStringLiteral("K1"));
  window.findChild<QCheckBox*>("cbxSn")->setChecked(true);

  double longestMs = 0;
  for (auto _ : state) {
    bench::LatencyProbe probe(window);
    const auto start = std::chrono::steady_clock::now();
    QPushButton* button = window.findChild<QPushButton*>(
        QStringList{"btnUpdateAllLaps", "btnExportAll", "btnExportSectorAverages"}[state.range(0)]);
    button->click();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    probe.Stop();
    QCoreApplication::processEvents();
    longestMs = std::max(longestMs, bench::Percentile(probe.Waits(), 1.0));
  }
  if (updateAllLaps && window.Cycle().LastLapUpdated != kLaps)
    state.SkipWithError(
        ("the team laps were not all written: " + window.windowTitle()).toStdString().c_str());
  const QString complete = sectorAverage ? QStringLiteral("Average Sector Times Report Complete.")
                                         : QStringLiteral("Export All Complete.");
  if (!updateAllLaps && !window.windowTitle().endsWith(complete))
    state.SkipWithError(("the reports were not all written: " + window.windowTitle()).toStdString().c_str());
  state.counters["max_block_ms"] = longestMs;
  state.counters["goal_max_block_ms"] = kGoalMs;
  live->Close();
  reports->Close();
  DestroyProgramForms();
}
BENCHMARK(BM_ExportWindowMainThreadBlock)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tarvik
