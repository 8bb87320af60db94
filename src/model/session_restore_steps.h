#pragma once
// The working state of one restore from the session database and its per-car steps, shared by the
// phases (session_restore.cpp), the car rows (restore_car_rows.cpp), the laps, sections and crossings
// (restore_laps.cpp), the session record (restore_session_record.cpp) and the progress texts
// (restore_progress.cpp).
#include <QString>
#include <cstdint>
#include <memory>

#include "model/competitor_records.h"
#include "model/restore_table_rows.h"
#include "model/session_restore.h"
#include "platform/database.h"
#include "platform/date_time.h"

namespace tarvik {

struct RestoreState {
  RestoreState(Database& source, const RestoreProgress& progressHooks)
      : Source(source), progress(progressHooks) {}

  Database& Source;  // the database every row is read from
  const RestoreProgress& progress;
  QString SessionCode;  // the restored session: every row read carries it
  QString Name;         // the database file's name as the progress texts show it
  TDateTime RestoreStart = 0;
  TDateTime PhaseStart = 0;
  int32_t LapCounter = 0;  // laps processed in the current phase
  int32_t TotalLaps = 0;   // the cars' laps after phase 1
  double Percent = 0;      // progress of the current phase, 0 to 100
  QString ProgressText;    // the text last built
  int32_t CurrentSlot = 0;
  Statement CompetitorRows;  // phase 1's rows while it runs
  int64_t CompetitorCount = 0, CompetitorsRead = 0;
  // The tables of laps, section times and crossings (none for a file without crossings), read together
  // at the first use of any.
  std::unique_ptr<const TableRows> LapRows, SectionRows, CrossingRows;
};

// Builds the progress text of a phase (1 to 3, 4 for the end) and hands it to the progress callback.
void ShowRestoreProgress(RestoreState& state, int32_t phase);
// The text of one phase: phase 1 to 3, or 4 for the end (percent is then ignored). Times in seconds.
QString RestoreProgressText(int32_t phase, const QString& name, double percent, double elapsed,
                            double estimate);

// The session's rows of "SessionLog", "SectionLog" and "LineCrossingLog" (none for a file without
// crossings): on read-only connections of their own at once when the source is a file, else one after
// the other. Reads nothing of the live model; a step that needs them reads them first when not read.
void ReadLapTables(RestoreState& state);

// Phase 1: every car of the session from its "Competitors" row, with its standing ("Session", and the
// section times of its best lap) and its stints ("Stints"), one row at a time: BeginCompetitors
// selects the rows, each RestoreNextCompetitor restores the next one, false once none is left (or
// AbortRestore is set).
void BeginCompetitors(RestoreState& state);
bool RestoreNextCompetitor(RestoreState& state);

// Phase 2 for one car: its laps from "SessionLog" and its fastest lap without tow.
void RestoreCarLaps(RestoreState& state, int32_t slot);
// Phase 3 for one car: the section times and crossings of laps 0 to its Laps.
void RestoreCarSections(RestoreState& state, int32_t slot);
// The section times and crossings of one lap (phase 1, for a car's best lap).
void RestoreLapSections(RestoreState& state, int32_t slot, int32_t lap);

// The session's flag periods (FlagPeriods) from its "FlagTimes" rows, and from the last of them the flag
// statistics, the flag shown with the time it began and the flag before it; the session clock moves on to
// the latest writing of a row. Nothing changes when the session has no rows.
void RestoreFlagPeriods(RestoreState& state);
// Once the cars are placed: the status text of the flag, in a race the leader with its lap in progress
// and the laps to go of the race's length, each car's place a lap earlier, and the session clock's texts
// and time of day at the elapsed time restored.
void SettleRestoredSession();

// The condition and parameters that limit a car's rows to the restored session and the car: session
// code, car number, and transponder when the car's is known (a negative one matches any row).
QString CarRowsCondition(const TCompetitorInfo& car);
void BindCarRows(Statement& statement, const RestoreState& state, const TCompetitorInfo& car);

}  // namespace tarvik
