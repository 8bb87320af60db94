#include "exchange/spreadsheet/live_export_cycle.h"

#include "common/spreadsheet_columns.h"
#include "common/time_format.h"
#include "exchange/spreadsheet/lap_values.h"
#include "exchange/spreadsheet/live_lap_row.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

const QString kInteractiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// An interval edit's laps: a text that is not a whole number, and 0, count as 1; the sign is ignored.
int32_t IntervalOf(const QString& text) {
  bool ok = false;
  const int32_t value = text.trimmed().toInt(&ok);
  return ok && value != 0 ? std::abs(value) : 1;
}

// The caption of a lap-time row's failed write, named after the cell edit it was for.
QString LapTimeFailure(const TLapTimeSettings& row, const SheetOp& op, int32_t lap) {
  const std::pair<const QString*, const char*> edits[] = {{&row.CarNrCell, "CarNr"},
                                                          {&row.LapCell, "Lap"},
                                                          {&row.LapTimeCell, "LapTime"},
                                                          {&row.FlagCell, "Flag"},
                                                          {&row.CrossingCell, "Crossing"},
                                                          {&row.DriverCell, "Driver"},
                                                          {&row.ElapsedTimeCell, "ElapsedTime"},
                                                          {&row.RankCell, "Rank"},
                                                          {&row.DiffCell, "Diff"},
                                                          {&row.GapCell, "Gap"}};
  auto at = [&](const QString& cell) {
    return !cell.isEmpty() && ExcelColumnNumber(cell) == op.range.column1 &&
           ExcelRowNumber(cell) + lap == op.range.row1;
  };
  for (const auto& [cell, label] : edits)
    if (at(*cell)) return QString::fromLatin1(label) + " - " + kInteractiveMode;
  return "SectionTimes - " + kInteractiveMode;
}

}  // namespace

// One job and the units it is made of: each unit takes effect (its commit runs) only when every one
// of its operations did; the first unit that fails names the failure.
class LiveExportCycle::Batch {
 public:
  Batch() : writer(job) {}
  SheetJob job;
  SheetWriter writer;

  void EndUnit(std::function<void()> commit, std::function<QString(const SheetOp&)> failure) {
    units_.append({writer.Size(), std::move(commit), std::move(failure)});
  }

  // Runs the job; the failure's caption, empty when everything was written. Without a workbook
  // nothing is written, and a job that needs the recalculation held counts as refused.
  QString Run(SpreadsheetBackend* backend, bool& calculationRefused) {
    if (!backend) {
      calculationRefused = job.manualCalculation;
      return job.ops.isEmpty() ? QString() : QStringLiteral("No live workbook is linked: Load links it.");
    }
    const SheetJobResult result = RunSheetJob(*backend, job);
    calculationRefused = result.calculationRefused;
    for (const Unit& unit : units_) {
      if (unit.end > result.done) return result.Ok() ? QString() : unit.failure(job.ops[result.done]);
      unit.commit();
    }
    return QString();
  }

 private:
  struct Unit {
    qsizetype end;
    std::function<void()> commit;
    std::function<QString(const SheetOp&)> failure;
  };
  QList<Unit> units_;
};

LiveExportCycle::LiveExportCycle(std::function<int64_t()> clockMs) : clock_(std::move(clockMs)) {}

void LiveExportCycle::ClearData() {
  LastLapUpdated = 0;
  LastLapP1Updated = 0;
}

bool LiveExportCycle::WorkbookReady() {
  auto hasSheets = [this] {
    try {
      return backend && !backend->WorksheetNames().isEmpty();
    } catch (const SpreadsheetError&) {
      return false;
    }
  };
  if (hasSheets()) return true;
  loadWorkbook();
  return backend != nullptr;
}

void LiveExportCycle::Say(const QString& text, bool failure) {
  caption = text;
  captionIsFailure = failure;
}

QString LiveExportCycle::TookCaption(int64_t startMs) const {
  return "Update took " + FormatSeconds(double(clock_() - startMs) / 1000.0, true, 3) + " @ " +
         LiveSessionInfo.TODText;
}

void LiveExportCycle::AppendSummary(Batch& batch, const LiveSummaryCell& cell, const SheetValue& value) {
  const int32_t sheet = settings.SheetOf(cell.sheet);
  if (!cell.checked || sheet == 0) return;
  batch.writer.UseSheet(sheet);
  batch.writer.Set(ExcelRowNumber(cell.cell), ExcelColumnNumber(cell.cell), value);
  batch.EndUnit([] {}, [](const SheetOp&) { return kInteractiveMode; });
}

void LiveExportCycle::AppendLapTimePass(Batch& batch, LapTimePass pass) {
  for (TLapTimeSettings& row : lapTimeRows) {
    if (!row.Enabled) continue;
    const int32_t slot = FindOrAddCompetitor(row.CarNumber, -1, false);
    for (int32_t j : LapsToExport(row, pass)) {
      if (!AppendLapTimes(batch.writer, row, Competitors[slot].LapTimes.List()[j], settings.sheetNames,
                          settings.lapTimeMinutes))
        break;
      batch.EndUnit([&row, j] { row.LastLapUpdated = j; },
                    [&row, j](const SheetOp& op) { return LapTimeFailure(row, op, j); });
    }
  }
}

void LiveExportCycle::LiveUpdateCheck() {
  Batch batch;
  int64_t startMs = 0;
  bool teamRows = false;
  if (updateNewLaps && liveUpdate) {
    updateNewLaps = false;
    const bool minutes = settings.lapTimeMinutes;
    AppendSummary(batch, settings.teamAverage, LiveTimeValue(TeamCar.RollAvg, minutes));
    AppendSummary(batch, settings.teamLaps, SheetValue::Value(TeamCar.Laps));
    if (LiveRunningOrder.size() > 1) {
      const int32_t slot = LiveRunningOrder[1].Slot;
      if (slot >= 0 && slot < Competitors.size() &&
          (Competitors[slot].Laps - LastLapP1Updated) % IntervalOf(settings.p1UpdateInterval) == 0) {
        AppendSummary(batch, settings.p1Average, LiveTimeValue(Competitors[slot].RollAvg, minutes));
        AppendSummary(batch, settings.p1Laps, SheetValue::Value(Competitors[slot].Laps));
      }
    }
    teamRows = (TeamCar.Laps - LastLapUpdated) % IntervalOf(settings.updateInterval) == 0;
    if (teamRows) {
      switchCaption = TeamCarCaption();
      startMs = clock_();
      Say("Update started @ " + LiveSessionInfo.TODText, false);
      WorkbookReady();
      batch.job.manualCalculation = true;
      if (LastLapUpdated == 0) {
        AppendLiveTitles(batch.writer, settings);
        batch.EndUnit([] {}, [](const SheetOp&) { return kInteractiveMode; });
      }
      for (int32_t lap = LastLapUpdated + 1, last = TeamCar.Laps; lap <= last; ++lap) {
        if (AppendLiveLapRow(batch.writer, settings, lap))
          batch.EndUnit([this, lap] { LastLapUpdated = lap; },
                        [](const SheetOp&) { return kInteractiveMode; });
      }
    }
  }
  AppendLapTimePass(batch, LapTimePass::NewLaps);
  if (batch.job.ops.isEmpty() && !teamRows) return;
  bool calculationRefused = false;
  const QString failure = batch.Run(backend, calculationRefused);
  if (calculationRefused) {
    failed = true;
    Say(QStringLiteral("Could not update spreadsheet @ %1 Last Lap Updated %2/%3")
            .arg(LiveSessionInfo.TODText)
            .arg(LastLapUpdated)
            .arg(TeamCar.Laps),
        true);
    return;
  }
  if (teamRows) failed = false;
  if (!failure.isEmpty())
    Say(failure, true);
  else if (teamRows)
    Say(TookCaption(startMs) + " Lap " + QString::number(LastLapUpdated), false);
}

void LiveExportCycle::UpdateAllLaps(bool newOnly) {
  const int64_t startMs = clock_();
  Say("Update started @ " + LiveSessionInfo.TODText, false);
  Batch batch;
  if (!TeamCar.Number.isEmpty()) {
    WorkbookReady();
    batch.job.manualCalculation = true;
    AppendLiveTitles(batch.writer, settings);
    batch.EndUnit([] {}, [](const SheetOp&) { return kInteractiveMode; });
    for (int32_t lap = newOnly ? LastLapUpdated : 1; lap < TeamCar.LapTimes.size(); ++lap) {
      if (AppendLiveLapRow(batch.writer, settings, lap))
        batch.EndUnit([this, lap] { LastLapUpdated = lap; },
                      [lap](const SheetOp&) { return "Error updating lap " + QString::number(lap); });
    }
  }
  AppendLapTimePass(batch, newOnly ? LapTimePass::NewLaps : LapTimePass::AllLaps);
  bool calculationRefused = false;
  const QString failure = batch.Run(backend, calculationRefused);
  if (calculationRefused)
    Say("Could not update spreadsheet @ " + LiveSessionInfo.TODText, true);
  else
    Say(failure.isEmpty() ? TookCaption(startMs) : failure, !failure.isEmpty());
}

void LiveExportCycle::RefreshLapTimes() {
  const int64_t startMs = clock_();
  Batch batch;
  AppendLapTimePass(batch, LapTimePass::Refresh);
  bool calculationRefused = false;
  const QString failure = batch.Run(backend, calculationRefused);
  Say(failure.isEmpty() ? "Lap times refreshed: " + TookCaption(startMs) : failure, !failure.isEmpty());
}

}  // namespace tarvik
