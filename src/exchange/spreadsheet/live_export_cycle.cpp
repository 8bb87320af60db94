/*
 * Writes the team car's laps, the summary cells and the listed cars' lap times into the live
 * workbook and keeps track of what has arrived there. Each entry point fills a Batch with units of
 * operations, flushes it and turns the outcome into a caption. Progress counters move only in a
 * unit's commit, after the office has done its operations, so a failed lap is due again. A second
 * set of counters follows the last save to the file; when the workbook is lost, progress falls
 * back to it. Loss must therefore be noted before the counters are used to choose laps.
 */
#include "exchange/spreadsheet/live_export_cycle.h"

#include <algorithm>
#include <utility>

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
  // "3" and "-3" give 3, while "", "abc", "1.5" and "0" give 1. The result is never 0, which
  // matters because the callers use it as the divisor of a remainder.
  bool ok = false;
  const int32_t value = text.trimmed().toInt(&ok);
  return ok && value != 0 ? std::abs(value) : 1;
}

// The caption of a lap-time row's failed write, named after the cell edit it was for.
QString LapTimeFailure(const TLapTimeSettings& row, const SheetOp& op, int32_t lap) {
  // The edits are tried in this order, so when two of them hold the same address the earlier label
  // is reported.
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
  // Lap n lies n rows below its cell: for the cell C1 and lap 7, the operation matches at column
  // 3, row 8.
  auto at = [&](const QString& cell) {
    return !cell.isEmpty() && ExcelColumnNumber(cell) == op.range.column1 &&
           ExcelRowNumber(cell) + lap == op.range.row1;
  };
  for (const auto& [cell, label] : edits)
    if (at(*cell)) return QString::fromLatin1(label) + " - " + kInteractiveMode;
  // An operation that matches none of the ten edits is put down to the section cells, the
  // remaining cells a row writes.
  return "SectionTimes - " + kInteractiveMode;
}

}  // namespace

// The writes of a call and the units they are made of, handed to the office in slices: each unit takes
// effect (its commit runs) only when every one of its operations did, and the first unit that fails
// names the failure and ends the call. A slice holds a few thousand operations, so that the main
// thread never builds a whole race's laps at once between two of the office's writes.
class LiveExportCycle::Batch {
 public:
  static constexpr qsizetype kSliceOps = 8192;

  Batch(LiveExportCycle& cycle, bool manualCalculation) : writer(job), cycle_(cycle) {
    job.manualCalculation = manualCalculation;
  }
  // Must stay declared before `writer`, which is constructed on it.
  SheetJob job;
  SheetWriter writer;
  QString failure;                  // the first failure's caption
  bool calculationRefused = false;  // the recalculation could not be held: nothing was written

  bool Stopped() const { return !failure.isEmpty() || calculationRefused; }

  void EndUnit(std::function<void()> commit, std::function<QString(const SheetOp&)> failed) {
    // A unit is marked by the operation count at its end, so it covers everything appended since
    // the previous unit. Callers must end the unit before starting the next lap, or a failure
    // would be reported for the wrong one.
    units_.append({writer.Size(), std::move(commit), std::move(failed)});
    // The size is checked only at the end of a unit, so a lap is never split over two slices; a
    // slice may run past the limit by part of a unit.
    if (writer.Size() >= kSliceOps) Flush();
  }

  // Hands what was gathered to the office and commits the units written. Without a workbook nothing is
  // written, and a job that needs the recalculation held counts as refused. A data clear made while the
  // office writes ends the call: what was written belongs to the session before.
  void Flush() {
    // After a stop, the operations and units still gathered are dropped without a commit, so their
    // laps remain due.
    if (Stopped()) return;
    SpreadsheetBackend* backend = cycle_.backend;
    if (!backend) {
      calculationRefused = job.manualCalculation;
      if (!job.ops.isEmpty()) failure = QStringLiteral("No live workbook is linked: Load links it.");
      return;
    }
    // Runs of the job can let the window go on, and ClearData may be called meanwhile. Comparing
    // the count afterwards keeps old commits from overwriting the counters it has just reset.
    const uint64_t sessions = cycle_.sessions_;
    const int64_t startMs = job.store ? cycle_.clock_() : 0;
    const SheetJobResult result = cycle_.runJob(*backend, job);
    calculationRefused = result.calculationRefused;
    // Set ahead of the session check, because cells written for the previous session are in the
    // workbook too and still need saving.
    if (result.done > 0) cycle_.unstored_ = true;
    if (sessions != cycle_.sessions_) {
      failure = QStringLiteral("Stopped: a new session began while the office wrote.");
      return;
    }
    for (const Unit& unit : units_) {
      // With units ending at 12 and 24 and 15 operations done, the first unit commits; the second
      // does not, and operation 15, the one that failed, picks its caption.
      if (unit.end > result.done) {
        if (result.Ok()) break;
        // A workbook that went away is the reason, not the cell that happened to be next.
        failure = backend->Lost() ? "Not written: the live workbook is no longer open in the office (" +
                                        result.error + ")."
                                  : unit.failed(job.ops[result.done]);
        return;
      }
      unit.commit();
    }
    // The next slice counts its unit ends from zero again, so operations and units have to be
    // cleared together.
    job.ops.clear();
    units_.clear();
    // Comes after the commits, since Stored copies the counters they have just advanced.
    if (result.stored) cycle_.Stored(startMs);
    if (!result.storeError.isEmpty())
      cycle_.pendingNote_ = "The live workbook could not be saved to its file (" + result.storeError + ").";
    // The save belongs to one flush; a further flush of this batch does not repeat it.
    job.store = false;
  }

 private:
  struct Unit {
    qsizetype end;
    std::function<void()> commit;
    std::function<QString(const SheetOp&)> failed;
  };
  LiveExportCycle& cycle_;
  QList<Unit> units_;
};

LiveExportCycle::LiveExportCycle(std::function<int64_t()> clockMs) : clock_(std::move(clockMs)) {}

void LiveExportCycle::ClearData() {
  // Tells a Flush whose job is still running that its results belong to the earlier session.
  ++sessions_;
  LastLapUpdated = 0;
  LastLapP1Updated = 0;
  LastLapStored = 0;
}

QString LiveExportCycle::WorkbookLost() {
  // The smaller value is taken because "Update All Laps" starts over at lap 1 and can leave
  // LastLapUpdated below the saved lap. With 43 written and 40 saved, writing resumes at 41.
  LastLapUpdated = std::min(LastLapUpdated, LastLapStored);
  for (TLapTimeSettings& row : lapTimeRows) row.LastLapUpdated = row.LastLapStored;
  unstored_ = false;
  // rewriteLost_ lifts the team interval and updateNewLaps lets the next tick enter the team part,
  // so the lost laps need not wait for a new one.
  rewriteLost_ = updateNewLaps = true;
  return QStringLiteral(
             "Its file holds what was written up to its last save (team lap %1): it is opened again at the "
             "next update (or with Load), and every lap written since that save is written again.")
      .arg(LastLapStored);
}

bool LiveExportCycle::StoreDue(bool writing) const {
  // `writing` is needed because unstored_ is set only once a job has run, while the decision to
  // save is taken before it.
  if (!unstored_ && !writing) return false;
  // The first save is due at once. After a save that took 300 ms the wait is 30 seconds; after one
  // of 2000 ms it is 50 times that, 100 seconds.
  return !storedMs_ || clock_() - *storedMs_ >= std::max(kStoreEveryMs, kStoreTimeShare * storeTookMs_);
}

void LiveExportCycle::Stored(int64_t startMs) {
  LastLapStored = LastLapUpdated;
  for (TLapTimeSettings& row : lapTimeRows) row.LastLapStored = row.LastLapUpdated;
  unstored_ = false;
  storedMs_ = clock_();
  // Measured from before the job ran, so it includes the writes of that slice as well as the save.
  storeTookMs_ = *storedMs_ - startMs;
}

// Asks the workbook for its sheets and links it again when there are none. A true result means
// only that a backend is set after the load; a caller that ignores it relies on Flush to report a
// missing one.
bool LiveExportCycle::WorkbookReady() {
  auto hasSheets = [this] {
    try {
      return backend && !backend->WorksheetNames().isEmpty();
    } catch (const SpreadsheetError&) {
      // An office that cannot answer is treated like a workbook without sheets, which leads to a
      // load.
      return false;
    }
  };
  if (hasSheets()) return true;
  // The loss is noted first, because loading may point `backend` at another workbook and Lost()
  // could then no longer be asked.
  if (backend && backend->Lost()) NoteLostWorkbook();
  loadWorkbook();
  return backend != nullptr;
}

void LiveExportCycle::NoteLostWorkbook() {
  pendingNote_ = "The live workbook was lost in the office. " + WorkbookLost();
}

void LiveExportCycle::LinkForLapTimes() {
  if (backend && !backend->Lost()) return;
  // This runs on every tick, so a load is tried only when an enabled row's car is in the session
  // and has laps beyond the row's last written one.
  const bool waiting = std::any_of(lapTimeRows.begin(), lapTimeRows.end(), [](const TLapTimeSettings& row) {
    const int32_t slot = row.Enabled ? FindOrAddCompetitor(row.CarNumber, -1, false) : -1;
    return slot >= 0 && Competitors[slot].Laps > row.LastLapUpdated;
  });
  if (!waiting) return;
  if (backend) NoteLostWorkbook();
  loadWorkbook();
}

QString LiveExportCycle::WithNote(const QString& text) {
  if (pendingNote_.isEmpty()) return text;
  // Taking the note clears it, so it is told once.
  return std::exchange(pendingNote_, QString()) + " " + text;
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
  // The commit is empty because no counter follows a summary cell; its value is simply written
  // again at the next update that is due.
  batch.EndUnit([] {}, [](const SheetOp&) { return kInteractiveMode; });
}

void LiveExportCycle::LapTimeReport::Wrote(const QString& car, int32_t lap) {
  // Laps are committed in ascending order, so the first call fixes the start of the range and
  // later ones move its end. Laps 3 to 9 of car 12 read "car 12 laps 3 to 9".
  auto at = written.find(car);
  if (at == written.end())
    written.insert(car, {lap, lap});
  else
    at->second = lap;
}

QString LiveExportCycle::LapTimeReport::WrittenText() const {
  QStringList cars;
  for (auto at = written.begin(); at != written.end(); ++at)
    cars.append(at->first == at->second
                    ? QStringLiteral("car %1 lap %2").arg(at.key()).arg(at->first)
                    : QStringLiteral("car %1 laps %2 to %3").arg(at.key()).arg(at->first).arg(at->second));
  return cars.join(", ");
}

// Appends the laps of every enabled row that `pass` selects and resets the report. Left-out cars
// are noted here, but written laps are entered by the commits, so lapTimes_.written is complete
// only after the caller's Flush.
void LiveExportCycle::AppendLapTimePass(Batch& batch, LapTimePass pass) {
  lapTimes_ = {};
  QStringList missingSections;
  bool wroteLaps = false;
  for (TLapTimeSettings& row : lapTimeRows) {
    if (!row.Enabled) continue;
    const QString car = "car " + row.CarNumber;
    const int32_t slot = FindOrAddCompetitor(row.CarNumber, -1, false);
    if (slot < 0) {
      lapTimes_.skipped.append(car + " is not in the session");
      continue;
    }
    const QList<int32_t> laps = LapsToExport(row, pass);
    if (laps.isEmpty()) {
      lapTimes_.skipped.append(car + (pass == LapTimePass::AllLaps
                                          ? QStringLiteral(": no lap with a time")
                                          : QStringLiteral(": every lap is written already")));
      continue;
    }
    const LapTimeLayout layout = LayOutLapTimes(row, settings.sheetNames);
    if (layout.sheet == 0) {
      lapTimes_.skipped.append(car + ": no worksheet \"" + row.Sheet + "\" in the live workbook");
      continue;
    }
    for (int32_t j : laps) {
      // EndUnit may have flushed a full slice, so a failure can appear in the middle of a car's
      // laps.
      if (batch.Stopped()) return;
      AppendLapTimes(batch.writer, row, layout, Competitors[slot].LapTimes.List()[j],
                     settings.lapTimeMinutes);
      // The callbacks hold a reference to the row, so lapTimeRows must not be resized or reordered
      // until the batch is flushed.
      batch.EndUnit(
          [this, &row, j] {
            row.LastLapUpdated = j;
            lapTimes_.Wrote(row.CarNumber, j);
          },
          [&row, j](const SheetOp& op) { return LapTimeFailure(row, op, j); });
    }
    wroteLaps = true;
    for (const QString& name : layout.missingSections)
      if (!missingSections.contains(name)) missingSections.append(name);
  }
  // Without any laps appended, the note of the last pass that had some is kept.
  if (!wroteLaps) return;
  QStringList trackSections;
  for (const TSectionData& section : TrackData.SectionList) trackSections.append(section.Name);
  sectionNote = missingSections.isEmpty()
                    ? QString()
                    : "Section columns not written: the track has no section named " +
                          missingSections.join(", ") + " (its sections: " + trackSections.join(", ") + ").";
}

void LiveExportCycle::LiveUpdateCheck() {
  // Must precede the team decision below, because it lowers LastLapUpdated and sets both flags
  // read there.
  if (backend && backend->Lost()) NoteLostWorkbook();
  const bool teamPart = updateNewLaps && liveUpdate;
  bool teamRows = false;
  if (teamPart) {
    // Cleared before any job runs, so a request that arrives while the office writes stays set for
    // the next tick.
    updateNewLaps = false;
    // With an interval of 3 and lap 10 written last, lap 12 leaves a remainder of 2 and waits; lap
    // 13 leaves 0 and laps 11 to 13 are written.
    teamRows = rewriteLost_ || (TeamCar.Laps - LastLapUpdated) % IntervalOf(settings.updateInterval) == 0;
  }
  // Recalculation is held only for team rows; summary cells and lap times alone do without it.
  Batch batch(*this, teamRows);
  int64_t startMs = 0;
  if (teamPart) {
    const bool minutes = settings.lapTimeMinutes;
    AppendSummary(batch, settings.teamAverage, LiveTimeValue(TeamCar.RollAvg, minutes));
    AppendSummary(batch, settings.teamLaps, SheetValue::Value(TeamCar.Laps));
    // The leader is read from entry 1 of the running order, so at least two entries are required.
    if (LiveRunningOrder.size() > 1) {
      const int32_t slot = LiveRunningOrder[1].Slot;
      if (slot >= 0 && slot < Competitors.size() &&
          (Competitors[slot].Laps - LastLapP1Updated) % IntervalOf(settings.p1UpdateInterval) == 0) {
        AppendSummary(batch, settings.p1Average, LiveTimeValue(Competitors[slot].RollAvg, minutes));
        AppendSummary(batch, settings.p1Laps, SheetValue::Value(Competitors[slot].Laps));
      }
    }
    if (teamRows) {
      switchCaption = TeamCarCaption();
      startMs = clock_();
      Say("Update started @ " + LiveSessionInfo.TODText, false);
      // Comes before the title test and the loop, since finding the workbook lost lowers
      // LastLapUpdated and may bring the title row back.
      WorkbookReady();
      if (LastLapUpdated == 0) {
        AppendLiveTitles(batch.writer, settings);
        batch.EndUnit([] {}, [](const SheetOp&) { return kInteractiveMode; });
      }
      // The last lap is fixed at the start; laps that come in while a slice is written are left to
      // a later tick.
      for (int32_t lap = LastLapUpdated + 1, last = TeamCar.Laps; lap <= last && !batch.Stopped(); ++lap) {
        if (AppendLiveLapRow(batch.writer, settings, lap))
          batch.EndUnit([this, lap] { LastLapUpdated = lap; },
                        [](const SheetOp&) { return kInteractiveMode; });
      }
    }
  }
  // Linked before the pass, which lays the rows out by worksheet names and selects laps by
  // counters that a noted loss lowers.
  LinkForLapTimes();
  AppendLapTimePass(batch, LapTimePass::NewLaps);
  // A tick without writes can still run a job, just to save what earlier calls wrote.
  batch.job.store = StoreDue(!batch.job.ops.isEmpty());
  // A quiet tick ends here and leaves the caption as it was.
  if (batch.job.ops.isEmpty() && !teamRows && !batch.Stopped() && !batch.job.store) return;
  batch.Flush();
  if (batch.calculationRefused) {
    failed = true;
    Say(QStringLiteral("Could not update spreadsheet @ %1 Last Lap Updated %2/%3")
            .arg(LiveSessionInfo.TODText)
            .arg(LastLapUpdated)
            .arg(TeamCar.Laps),
        true);
    return;
  }
  if (teamRows) failed = false;
  if (!batch.failure.isEmpty()) {
    Say(batch.failure, true);
  } else if (teamRows) {
    // Cleared only after a team update without failure, so until then the interval remains lifted.
    rewriteLost_ = false;
    Say(WithNote(TookCaption(startMs) + " Lap " + QString::number(LastLapUpdated)), false);
  } else if (!pendingNote_.isEmpty()) {
    Say(std::exchange(pendingNote_, QString()), false);
  }
}

void LiveExportCycle::UpdateAllLaps(bool newOnly) {
  const int64_t startMs = clock_();
  Say("Update started @ " + LiveSessionInfo.TODText, false);
  const bool teamCar = !TeamCar.Number.isEmpty();
  Batch batch(*this, teamCar);
  if (teamCar) {
    WorkbookReady();
    AppendLiveTitles(batch.writer, settings);
    batch.EndUnit([] {}, [](const SheetOp&) { return kInteractiveMode; });
    // A full update counts LastLapUpdated up again from lap 1: stopped at lap 20, it leaves 19,
    // and the next cycle goes on from there. "Update New" begins with the last written lap and
    // writes it once more.
    for (int32_t lap = newOnly ? LastLapUpdated : 1; lap < TeamCar.LapTimes.size() && !batch.Stopped();
         ++lap) {
      if (AppendLiveLapRow(batch.writer, settings, lap))
        batch.EndUnit([this, lap] { LastLapUpdated = lap; },
                      [lap](const SheetOp&) { return "Error updating lap " + QString::number(lap); });
    }
  }
  // The cars' laps share the batch with the team's, so a failure in the team part also ends this
  // pass.
  AppendLapTimePass(batch, newOnly ? LapTimePass::NewLaps : LapTimePass::AllLaps);
  batch.job.store = StoreDue(!batch.job.ops.isEmpty());
  batch.Flush();
  if (batch.calculationRefused) {
    Say("Could not update spreadsheet @ " + LiveSessionInfo.TODText, true);
  } else if (!batch.failure.isEmpty()) {
    Say(batch.failure, true);
  } else {
    // The listed cars left out, and section cells without their section, are named after the time.
    QString text = TookCaption(startMs);
    if (!lapTimes_.skipped.isEmpty()) text += "; not written: " + lapTimes_.skipped.join("; ");
    const bool sectionsLeftOut = !lapTimes_.written.isEmpty() && !sectionNote.isEmpty();
    if (sectionsLeftOut) text += ". " + sectionNote;
    // The failure colour is shown for cars or sections left out, even though everything that was
    // appended has been written.
    Say(WithNote(text), !lapTimes_.skipped.isEmpty() || sectionsLeftOut);
  }
}

void LiveExportCycle::RefreshLapTimes() {
  // Recalculation is not held here, so only `failure` is examined after the flush.
  Batch batch(*this, false);
  AppendLapTimePass(batch, LapTimePass::Refresh);
  batch.job.store = StoreDue(!batch.job.ops.isEmpty());
  batch.Flush();
  if (!batch.failure.isEmpty()) {
    Say(batch.failure, true);
    return;
  }
  QStringList notes = lapTimes_.skipped;
  // Every ticked row ends up either skipped or written once the flush has succeeded, so two empty
  // lists mean that no row was ticked.
  if (notes.isEmpty() && lapTimes_.written.isEmpty())
    notes.append(lapTimeRows.isEmpty() ? QStringLiteral("the list has no car")
                                       : QStringLiteral("no car of the list is ticked"));
  if (lapTimes_.written.isEmpty()) {
    Say("Lap times not refreshed: " + notes.join("; ") + ".", true);
    return;
  }
  QString text = "Lap times refreshed: " + lapTimes_.WrittenText() + " written";
  if (!notes.isEmpty()) text += "; " + notes.join("; ");
  // Skipped cars are named in the text but do not set the failure colour; only section columns
  // left out do.
  Say(text + "." + (sectionNote.isEmpty() ? QString() : " " + sectionNote), !sectionNote.isEmpty());
}

}  // namespace tarvik
