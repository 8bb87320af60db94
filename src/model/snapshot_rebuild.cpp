// Applying a decoded snapshot to the live model and rebuilding what the stream does not carry.
#include <QFileInfo>
#include <exception>
#include <functional>

#include "common/file_names.h"
#include "model/best_sections.h"
#include "model/class_ranks.h"
#include "model/class_registry.h"
#include "model/crossing_places.h"
#include "model/lap_chart.h"
#include "model/lap_deltas.h"
#include "model/lap_summary.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/sections_from_timelines.h"
#include "model/session_database.h"
#include "model/session_file_write.h"
#include "model/session_rows.h"
#include "model/session_snapshot.h"
#include "model/standings.h"
#include "model/stints.h"
#include "platform/database_file.h"

namespace tarvik {

namespace {

// One rebuilding step in its own guard: a step whose failure does not matter is passed over, any
// other names itself in the error.
class RebuildSteps {
 public:
  explicit RebuildSteps(QString* error) : error_(error) {}

  bool Run(const char* name, const std::function<void()>& step) { return Guard(name, step, false); }
  void RunIgnoringFailure(const std::function<void()>& step) { Guard(nullptr, step, true); }

 private:
  bool Guard(const char* name, const std::function<void()>& step, bool ignoreFailure) {
    QString reason;
    try {
      step();
      return true;
    } catch (const std::exception& e) {
      reason = QString::fromStdString(e.what());
    } catch (...) {
      reason = QStringLiteral("unknown error");
    }
    if (!ignoreFailure && error_ != nullptr)
      *error_ = QStringLiteral("The session snapshot was loaded, but %1 failed: %2")
                    .arg(QLatin1String(name), reason);
    return ignoreFailure;
  }
  QString* error_;
};

// The session database of the loaded session, unless the caller names it: its name comes from the
// stream (feed text), so it is made a valid single file name that stays in DatabasePath. A copy that
// decoded the session's feed before its track definition came holds those rows in the default file:
// when the session has no file yet, that file becomes the session's, its rows replaced by the loaded
// session's (they are a part of it, decoded without the session's start), so that no second file
// holds a part of the session.
// With the sender's session file, its image becomes the session's file (the rows the default file held
// are a part of the session it holds too), and a write of an earlier load into that file stops: true
// when the image was written, the file then holding the session's rows.
bool OpenLoadedSessionDatabase(const QString& databaseFile, const QByteArray& sessionFile) {
  const QString file =
      databaseFile.isEmpty()
          ? SessionDatabaseFolder() + ValidFileName(LiveSessionInfo.EventName + u'_' +
                                                    LiveSessionInfo.SessionCode + QStringLiteral(".abs"))
          : databaseFile;
  const bool moved = SessionDatabaseFileName() == DefaultSessionDatabaseFile() && !QFileInfo::exists(file) &&
                     RenameSessionDatabase(file, nullptr);
  bool written = false;
  if (!sessionFile.isEmpty()) {
    StopSessionFileWrite();
    CloseSessionDatabase();
    written = WriteDatabaseFile(sessionFile, file);
  }
  OpenSessionDatabase(file, moved && !written, true);
  return written;
}

// The crossings the sender's file holds of the session, when they are not wanted in it.
void DropCrossingRows() {
  SessionDatabase.Defer([code = LiveSessionInfo.SessionCode] {
    SessionDatabase.Execute(QStringLiteral("DELETE FROM LineCrossingLog WHERE SessionCode IS ?1"), {code});
  });
}

// The standings of the loaded session are built on the view: it shows the loaded tables and session.
void PointViewAtLoadedSession() {
  ViewCompetitors = &Competitors;
  ViewRunningOrder = &LiveRunningOrder;
  ViewSessionInfo = LiveSessionInfo;
}

void UpdateCarValues() {
  for (TCompetitorInfo& car : Competitors) {
    if (!car.Class.isEmpty()) car.ClassNr = FindOrAddClass(car.Class, true);
    UpdateLapSummary(car);
    UpdateCarBestSections(car, -1);
  }
}

}  // namespace

bool ApplySessionSnapshot(SessionSnapshot&& snapshot, QString* error, const QString& databaseFile,
                          const QByteArray& sessionFile) {
  TrackData = std::move(snapshot.Track);
  LiveSessionInfo = std::move(snapshot.Session);
  Competitors = std::move(snapshot.Competitors);
  FlagPeriods = std::move(snapshot.FlagPeriods);

  RebuildSteps steps(error);
  if (!steps.Run("BuildSections", [] { BuildSections(true); })) return false;
  steps.RunIgnoringFailure([] {
    RebuildLinesLatestCrossings();
    TakeOpenSectionsOnTheSessionTimeBase();
  });
  bool fileWritten = false;
  if (!steps.Run("OpenSessionDatabase",
                 [&] { fileWritten = OpenLoadedSessionDatabase(databaseFile, sessionFile); }))
    return false;
  steps.RunIgnoringFailure(NoteCrossingRowsInTheFile);
  steps.RunIgnoringFailure(UpdateClassRank);
  PointViewAtLoadedSession();
  steps.RunIgnoringFailure(UpdateRunningOrder);
  steps.RunIgnoringFailure(UpdateFastLapOrder);
  if (!steps.Run("BuildLapPositions", [] { BuildLapPositions(-1); })) return false;
  // The crossings go into the session file with the rest of the session, at the end.
  const bool withCrossings =
      TheModelHooks.Confirm(QStringLiteral("Save Line Crossing Log? Used with Line Chart"));
  steps.RunIgnoringFailure(ValidateLaps);
  if (!steps.Run("the per-car values", UpdateCarValues)) return false;
  steps.RunIgnoringFailure(UpdateBestSections);
  if (fileWritten) {
    if (!withCrossings && !steps.Run("the crossings' removal", DropCrossingRows)) return false;
    return true;
  }
  if (!steps.Run("SaveStints", [] { SaveStints(false); })) return false;
  if (!steps.Run("SaveCompetitorsToDatabase", SaveCompetitorsToDatabase)) return false;
  StartSessionFileWrite(withCrossings);
  return true;
}

}  // namespace tarvik
