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
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/date_time.h"

namespace tarvik {

class Database;
class LapValidationPass;
class LinesLatestCrossingsRebuild;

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

struct RestoreState;

// One restore in two stages, so that a window can go on while it runs:
// - ReadRows, on any one thread: selects the session and reads the rows of its laps, section times and
//   line crossings (on read-only connections of their own when `source` is a file). It reads nothing
//   of the live model and changes nothing.
// - ApplySteps, then, on the main thread: rebuilds the live model from the rows, phase by phase and car
//   by car, a few steps per call, so that the caller's event loop can run between two calls. The
//   model is whole again only once the last step has run: the caller holds the decoding until then.
// `source` is used by one thread at a time: the caller hands it from the one stage to the other.
class SessionRestoreJob {
 public:
  // Restores the session whose "SessionInfo" row has exactly `startDateTime`, or, when that is not
  // above 0 or no row has it, the session with the latest StartDateTime. Clears AbortRestore; made on
  // the main thread.
  SessionRestoreJob(Database& source, RestoreProgress progress, TDateTime startDateTime);
  ~SessionRestoreJob();
  SessionRestoreJob(const SessionRestoreJob&) = delete;
  SessionRestoreJob& operator=(const SessionRestoreJob&) = delete;

  // True once the rows are read; false when the job ended here, with the database error in Result, or
  // stopped (Result().Aborted) when `stop` was set: the model is then left as it was.
  bool ReadRows(const std::atomic<bool>& stop);
  // Runs the steps of the restore until it has ended or `budget` has passed; true once it has ended.
  // AbortRestore set meanwhile ends the reading at the next row, and the steps left make the model
  // consistent with what was read.
  bool ApplySteps(std::chrono::nanoseconds budget);
  // The restore's progress: the steps run and the steps in all, as the model's cars give them.
  int StepsRun() const { return stepsRun_; }
  const RestoreResult& Result() const { return result_; }

 private:
  enum class Stage {
    kSession,
    kCompetitors,
    kTeamCar,
    kLaps,
    kLapChart,
    kSections,
    kPlaces,
    kLineCrossings,
    kValidation,
    kBestSections,
    kFinish,
    kDone
  };
  void RunStep();
  void NextStage(Stage stage);

  RestoreProgress progress_;
  std::unique_ptr<RestoreState> state_;
  TDateTime startDateTime_;
  QString liveSessionCode_;  // the code a session row without one goes on with
  int64_t sessionRow_ = -1;
  Stage stage_ = Stage::kSession;
  int32_t slot_ = 0;  // the next car of the per-car stages
  int32_t teamSlot_ = -1;
  // The per-car passes over the whole model after the sections, made as their stage begins.
  std::unique_ptr<LinesLatestCrossingsRebuild> lineCrossings_;
  std::unique_ptr<LapValidationPass> validation_;
  int stepsRun_ = 0;
  RestoreResult result_;
};

// Restores from `source` the session whose "SessionInfo" row has exactly `startDateTime`, or, when
// that is not above 0 or no row has it, the session with the latest StartDateTime: both stages of a
// SessionRestoreJob at once, on the calling (main) thread.
RestoreResult RestoreSessionFromDatabase(Database& source, const RestoreProgress& progress,
                                         TDateTime startDateTime);
// The same from the open session database.
RestoreResult RestoreSessionFromDatabase(const RestoreProgress& progress, TDateTime startDateTime);

// True when the model shows a session (it has cars or a session code) and the session a restore from
// `source` brings back (that of `startDateTime`, as the restore selects it) is another one: its event
// name or its session code differ. Its data then replace the session shown rather than merge into it.
// Reads one row; raises a DatabaseError as the restore would.
bool RestoresAnotherSession(Database& source, TDateTime startDateTime);

// Opens the session file `fileName` read-only on `source`, a connection of its own beside the session
// database, for a restore. Returns why it cannot be restored from (not a database, a database without
// the session tables, or one without a session), `source` then closed; empty when it can.
QString OpenRestoreSource(Database& source, const QString& fileName);
// Closes a source OpenRestoreSource opened and leaves the file's folder as it was found: the write-ahead
// files the reading made beside the file go, unless the file had them before (`logFilesBefore`, as
// HasLogFiles told before the opening).
void CloseRestoreSource(Database& source, const QString& fileName, bool logFilesBefore);

// A progress text as a status-bar panel shows it: every CR LF replaced by " - ".
QString ProgressTextForStatusBar(const QString& text);

}  // namespace tarvik
