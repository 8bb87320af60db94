// The spreadsheet export written into a headless office (started once, on its own profile and pipe):
// one live cycle (the team row and 40 listed cars of 30 columns) against its one-second period and its
// goal of 100 ms, and a car's 600-lap lap-time sheet against its goal of 1,000 ms. The counters give
// the office calls per run beside the goal.
//
// The listed cars' columns lie side by side on one sheet (the layout that holds a whole race on one
// sheet), so a cycle's new laps meet in one block; the second run of the cycle puts each car 40 rows
// below the one before, so that every car's lap is a block of its own (the worst case of one sheet).
#include <benchmark/benchmark.h>

#include "common/spreadsheet_columns.h"
#include "exchange/spreadsheet/live_export_cycle.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"
#include "office_bench.h"

namespace tarvik {
namespace {

using bench::OfficeBench;

// A track of 20 split sections and `cars` cars of `laps` laps each.
void MakeRace(int cars, int laps) {
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  TTrackData track;
  for (int s = 1; s <= 20; ++s) {
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
    section.SectionType = QStringLiteral("S");
    track.SectionList.append(section);
  }
  TrackData = track;
  for (int c = 1; c <= cars; ++c) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor(QString::number(c), -1, true)];
    car.Laps = laps;
    TLapTimesArray list(laps + 1);
    for (int n = 1; n <= laps; ++n) {
      list[n].Lap = n;
      list[n].LapTime = 60000 + c * 10 + n;
      list[n].ElapsedTime = int64_t(60000) * n;
      list[n].Driver = QStringLiteral("Driver %1").arg(c);
      list[n].TrackStatus = QStringLiteral("G");
      list[n].LapStatus = QStringLiteral("T");
      list[n].Rank = c;
      list[n].Sections.resize(20);
      for (TSectionTimes& section : list[n].Sections) section.SectionTime = 3000 + n;
    }
    car.LapTimes = list;
  }
}

TLapTimeSettings ListedCar(int car, int firstRow, int firstColumn) {
  TLapTimeSettings row;
  row.Enabled = true;
  row.CarNumber = QString::number(car);
  row.Sheet = QStringLiteral("Cars");
  QList<QString*> cells{&row.CarNrCell, &row.LapCell,    &row.LapTimeCell,     &row.CrossingCell,
                        &row.FlagCell,  &row.DriverCell, &row.ElapsedTimeCell, &row.RankCell,
                        &row.DiffCell,  &row.GapCell};
  for (int k = 0; k < 10; ++k) *cells[k] = ExcelColumnLetters(firstColumn + k) + QString::number(firstRow);
  for (int s = 0; s < 20; ++s)
    row.SectionTimes.append(ExcelColumnLetters(firstColumn + 10 + s) + QString::number(firstRow));
  return row;
}

void BM_LiveCycleInOffice(benchmark::State& state) {
  OfficeBench office;  // ended at the benchmark's end, while the bridge is still there
  MakeRace(41, 30);
  TeamCars = QStringLiteral("41");
  TeamCarSlot = FindOrAddCompetitor("41", -1, false);
  CopyTeamCar(Competitors[TeamCarSlot]);
  std::unique_ptr<OfficeWorkbook> workbook =
      office.link.CreateWorkbook(office.folder.filePath("live.xlsx"), {"Team", "Cars"});
  LiveExportCycle cycle([] { return int64_t(0); });
  cycle.backend = workbook.get();
  cycle.settings.sheetNames = {"Team", "Cars"};
  for (LiveColumnSetting& column : cycle.settings.columns) column.sheet = QStringLiteral("Team");
  cycle.liveUpdate = true;
  const bool sideBySide = state.range(0) == 0;
  state.SetLabel(sideBySide ? "cars side by side" : "cars on rows of their own");
  for (int car = 1; car <= 40; ++car)
    cycle.lapTimeRows.append(sideBySide ? ListedCar(car, 1, 1 + (car - 1) * 30)
                                        : ListedCar(car, 1 + (car - 1) * 40, 1));
  cycle.updateNewLaps = true;
  cycle.LiveUpdateCheck();  // the laps so far, once
  int64_t cycles = 0;
  const qsizetype callsBefore = workbook->Calls();
  for (auto _ : state) {
    // One new lap for every car: the team row and each listed car's lap (its last one again too).
    cycle.LastLapUpdated = 29;
    for (TLapTimeSettings& row : cycle.lapTimeRows) row.LastLapUpdated = 29;
    cycle.updateNewLaps = true;
    cycle.LiveUpdateCheck();
    ++cycles;
  }
  state.counters["office_calls_per_cycle"] = double(workbook->Calls() - callsBefore) / double(cycles);
  state.counters["goal_ms"] = 100;
  workbook->Close();
}
BENCHMARK(BM_LiveCycleInOffice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LapTimeSheetInOffice(benchmark::State& state) {
  OfficeBench office;  // ended at the benchmark's end, while the bridge is still there
  MakeRace(1, 600);
  std::unique_ptr<OfficeWorkbook> workbook =
      office.link.CreateWorkbook(office.folder.filePath("laps.xlsx"), {"Team", "Cars"});
  LiveExportCycle cycle([] { return int64_t(0); });
  cycle.backend = workbook.get();
  cycle.settings.sheetNames = {"Team", "Cars"};
  cycle.lapTimeRows = {ListedCar(1, 1, 1)};
  qsizetype calls = 0;
  for (auto _ : state) {
    const qsizetype before = workbook->Calls();
    cycle.UpdateAllLaps(false);
    calls = workbook->Calls() - before;
  }
  state.counters["office_calls"] = double(calls);
  state.counters["laps"] = 600;
  state.counters["goal_ms"] = 1000;
  workbook->Close();
}
BENCHMARK(BM_LapTimeSheetInOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tarvik
