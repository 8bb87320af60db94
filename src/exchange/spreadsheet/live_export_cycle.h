#pragma once
// The team live export cycle: on each tick of the window's one-second timer it writes the summary
// cells, the team car's laps not yet written (with the title row first in a new session) and the
// listed cars' new lap times into the live workbook, handed to the office in slices of a few thousand
// writes. A call stops at its first failure; what was written before counts, and the next cycle starts
// again at the lap that failed.
//
// The workbook is saved to its file after a call that wrote, at most every half minute (less often when
// saving takes long). A workbook lost in the office (closed there, or the office ended) holds, once
// opened again, only what its file held: the laps written since the last save are written again.
#include <QList>
#include <QMap>
#include <functional>
#include <optional>

#include "exchange/spreadsheet/lap_time_row.h"
#include "exchange/spreadsheet/live_columns.h"

namespace tarvik {

class LiveExportCycle {
 public:
  // `clockMs`: a monotonic clock in milliseconds, for the "Update took" caption.
  explicit LiveExportCycle(std::function<int64_t()> clockMs);

  // The live workbook during a call, null while none is linked; the caller keeps it alive, and
  // loadWorkbook points it at the workbook it links.
  SpreadsheetBackend* backend = nullptr;
  LiveExportSettings settings;
  QList<TLapTimeSettings> lapTimeRows;  // LapTimeExportSettings
  bool liveUpdate = false;              // ckLiveUpdate
  bool updateNewLaps = false;
  int32_t LastLapUpdated = 0;
  int32_t LastLapP1Updated = 0;
  // The last team lap written when the workbook was last saved to its file (0: not even the title row).
  int32_t LastLapStored = 0;

  // The window's status: its caption, whether it shows the failure colour, and the live switch's caption
  // when a team update named the team car and its lap (empty when no call has named them since the
  // window last took it up, so that a tick without an update leaves the switch as it shows).
  QString caption;
  bool captionIsFailure = false;  // the caption reports something not written
  bool failed = false;
  QString switchCaption;

  // What the last lap-time pass that wrote laps could not write: section cells whose section the track
  // does not have; empty when every cell found its section.
  QString sectionNote;

  // Links the live workbook (the "Load" button); called when the workbook is missing or has no sheet.
  std::function<void()> loadWorkbook = [] {};
  // Runs a job on the workbook (the window runs it off its own thread and goes on meanwhile).
  SheetJobRunner runJob = RunSheetJob;

  // The timer's tick (LiveUpdateCheck).
  void LiveUpdateCheck();
  // "Update All Laps" (newOnly false) and "Update New" (true).
  void UpdateAllLaps(bool newOnly);
  // The lap-time list's "Refresh": every timed lap from lap 1 of the listed cars that have a lap not yet
  // written; the team car's rows are left alone. Its caption names the laps written and the cars left
  // out, with the reason.
  void RefreshLapTimes();
  // A new session: the next cycle writes the title row and the laps from lap 1 again.
  void ClearData();
  // The live workbook went away in the office: what was written since it was last saved to its file is
  // written again, the team's laps at the next tick whatever the team interval. Returns what the window
  // tells the engineer.
  QString WorkbookLost();

  // Between two saves of the workbook to its file, at the least; and at least this many times as long as
  // the last save took, so that saving a large workbook (a second or more, while the user's clicks wait)
  // takes a small share of the time.
  static constexpr int64_t kStoreEveryMs = 30000;
  static constexpr int64_t kStoreTimeShare = 50;

 private:
  class Batch;
  // What a lap-time pass wrote (each car's first and last lap) and the ticked cars it left out, why.
  struct LapTimeReport {
    QMap<QString, std::pair<int32_t, int32_t>> written;
    QStringList skipped;
    void Wrote(const QString& car, int32_t lap);
    QString WrittenText() const;
  };
  bool WorkbookReady();
  // The workbook was found lost: what its file lacks is written again, and the next caption says so.
  void NoteLostWorkbook();
  // A workbook that is not linked, or was lost, linked again when some enabled row has laps to write.
  void LinkForLapTimes();
  // Whether the end of a call saves the workbook to its file; `writing`: the call has cells to write.
  bool StoreDue(bool writing) const;
  // `text` after what the window has still to be told (a lost workbook, a failed save).
  QString WithNote(const QString& text);
  // The save that a job begun at `startMs` made: every lap written so far is in the file.
  void Stored(int64_t startMs);
  void AppendSummary(Batch& batch, const LiveSummaryCell& cell, const SheetValue& value);
  void AppendLapTimePass(Batch& batch, LapTimePass pass);
  QString TookCaption(int64_t startMs) const;
  void Say(const QString& text, bool failure);
  std::function<int64_t()> clock_;
  LapTimeReport lapTimes_;
  uint64_t sessions_ = 0;            // data clears so far
  bool rewriteLost_ = false;         // the team's laps since the last save are written at the next tick
  bool unstored_ = false;            // something was written since the workbook was last saved
  std::optional<int64_t> storedMs_;  // when it was last saved
  int64_t storeTookMs_ = 0;          // how long the job that saved it took
  QString pendingNote_;              // told with the next caption: a lost workbook, a failed save
};

}  // namespace tarvik
