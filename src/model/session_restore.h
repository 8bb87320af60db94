#pragma once
// Bringing a session back from its session database without the feed: the session row, every car
// with its entry data, standing and stints (phase 1), every car's laps (phase 2), then the section
// times and line crossings of every lap with the pit stops and best sections they give (phase 3), and
// the values that depend on all laps. The first team car is restored whole before the others.
//
// It reads from the open session database (OpenSessionDatabase, rows kept) or from another session
// file opened read-only by OpenRestoreSource; nothing is written to the database read. Rows are merged
// into the competitor table: a car already there keeps what the database does not hold. Several
// sessions can share one file: every read is limited to the restored session's code.
//
// The caller pauses the feed's processing around it (the shell's ProcessingPause): the progress
// callback may let the window system run, and no feed message may be decoded into the tables while
// they are rebuilt. Setting AbortRestore from the progress callback (an abort button) ends the reading
// at the next row; the model is still made consistent with what was read.
#include <QString>
#include <functional>

#include "platform/date_time.h"

namespace tarvik {

class Database;

struct RestoreProgress {
  // Receives each progress text (lines separated by CR LF); empty: nothing is shown.
  std::function<void(const QString& text)> Show;
  // Called once after phase 2 (the laps), so that a progress window can be hidden while phase 3 runs;
  // empty: nothing is hidden.
  std::function<void()> HideAfterLaps;
};

struct RestoreResult {
  bool Completed = false;  // ran to its end (also after an abort)
  bool Aborted = false;    // AbortRestore was set during the restore
  QString Error;           // the database error that ended the restore early; empty otherwise
};

// Restores from `source` the session whose "SessionInfo" row has exactly `startDateTime`, or, when
// that is not above 0 or no row has it, the session with the latest StartDateTime.
RestoreResult RestoreSessionFromDatabase(Database& source, const RestoreProgress& progress,
                                         TDateTime startDateTime);
// The same from the open session database.
RestoreResult RestoreSessionFromDatabase(const RestoreProgress& progress, TDateTime startDateTime);

// Opens the session file `fileName` read-only on `source`, a connection of its own beside the session
// database, for a restore. Returns why it cannot be restored from (not a database, a database without
// the session tables, or one without a session), `source` then closed; empty when it can.
QString OpenRestoreSource(Database& source, const QString& fileName);

// A progress text as a status-bar panel shows it: every CR LF replaced by " - ".
QString ProgressTextForStatusBar(const QString& text);

}  // namespace tarvik
