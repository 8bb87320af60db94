// "Restore Session" (a session database file back into the live model, with the loading banner, its
// progress and its result), the offer at start to restore the last session when it was not finished,
// and "Recalculate Passes" (every pass count counted again from the recorded crossings).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "common/program_log.h"
#include "common/time_format.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/dockable_form.h"
#include "model/competitor_registry.h"
#include "model/model_checkpoint.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/passes.h"
#include "model/session_database.h"
#include "model/session_restore.h"
#include "model/view_refresh.h"
#include "platform/database_file.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/last_session.h"
#include "shell/main_form.h"
#include "shell/processing_timer.h"
#include "shell/program_forms.h"
#include "shell/session_files.h"
#include "shell/session_restore_task.h"
#include "shell/snapshot_read_task.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

const QString kRestoreRunningMessage =
    QStringLiteral("Please abort current restore before selecting a different session.");

// "Loading Session \r\n" and the file's name without folder and extension, "_" shown as blanks.
QString LoadingBannerText(const QString& fileName) {
  return QStringLiteral("Loading Session \r\n") + QFileInfo(fileName).completeBaseName().replace(u'_', u' ');
}

// The caption after a restore: title, " - Tarvik", the time unit mark, venue, run name and session.
QString RestoredCaption() {
  const TSessionInfo& session = LiveSessionInfo;
  return QString(kApplicationTitle) + QStringLiteral(" - Tarvik") +
         (session.TimeFactor != 1 ? QStringLiteral(" [VANTORCAR] ") : QStringLiteral(" ")) + TrackData.Venue +
         u' ' + session.RunName + QStringLiteral(" (") + session.SessionCode + u')';
}

// Shows the banner; the user can dismiss it once the restore has begun.
void ShowLoadingBanner(TfrmAlert& alert, const QString& fileName) {
  QPalette colours = alert.palette();
  colours.setColor(QPalette::Window, Qt::white);
  alert.setPalette(colours);
  alert.OnTextClick = nullptr;
  alert.Timer->setInterval(0);
  alert.AlertText = LoadingBannerText(fileName);
  alert.show();
  alert.Timer->setInterval(0);
  alert.OnTextClick = [&alert] { alert.HideAlert(); };
}

bool SameFile(const QString& one, const QString& other) {
  return QFileInfo(one).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
}

// The laps the live model holds after a restore.
int64_t RestoredLaps() {
  int64_t laps = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) laps += car.Laps;
  return laps;
}

// Before a restore of another session's file while the feed records a race: asks the user, and on Yes
// ends the recording (the feed stopped, what it sent decoded into the race's file, the file closed
// whole) so that nothing of the race goes into the file restored. False when the user keeps the race.
bool EndLiveRecordingFor(TfrmMain& form, const TfrmMain::RestoreRequest& request) {
  const QString live = SessionDatabaseFileName();
  if (Competitors.isEmpty() || request.From == TfrmMain::RestoreFrom::kSessionDatabase ||
      !SessionDatabase.IsOpen() || SameFile(live, request.FileName))
    return true;
  const QString session = LiveSessionInfo.SessionCode.isEmpty()
                              ? QStringLiteral("The live session")
                              : "The live session (" + LiveSessionInfo.SessionCode + ")";
  const QString question =
      session + " is being recorded in " + live + ".\nRestoring " + request.FileName +
      " shows that session in its place and stops recording the live one: the connection to the timing "
      "server is closed, and the live session's file is closed with everything received so far. Nothing "
      "more is recorded until you connect again.\nRestore " +
      request.FileName + "?";
  if (AppDialogs().Ask(MessageKind::Confirmation, QStringLiteral("Restore Session"), question,
                       YesButton | CancelButton, CancelButton) != YesButton)
    return false;
  form.StopFeedInput();
  form.mnuConnecttoTimingScoring->setChecked(false);
  // Every line the feed sent goes into the race's own file before it closes.
  form.ProcessInputTimer();
  ClearInput();
  CloseSessionDatabase();
  form.AddAnnouncement(form.lstAnnouncements, session + " was closed in " + live + " to restore " +
                                                  request.FileName + "; the timing server is disconnected");
  return true;
}

// Whether the restore brings back another session than the one shown; a file whose session row cannot
// be read is restored as it would be otherwise (its error is reported by the restore).
bool RestoresAnotherSessionFrom(Database& source, const TfrmMain::RestoreRequest& request) {
  try {
    return RestoresAnotherSession(source, request.StartDateTime);
  } catch (const DatabaseError&) {
    return false;
  }
}

}  // namespace

// What a running restore holds until it ends: the decoding held (the live tables are rebuilt), the
// model as it was before (put back when the restore fails), the busy cursor and the banner.
struct TfrmMain::RunningRestore {
  RunningRestore(TfrmMain& form, RestoreRequest r)
      : request(std::move(r)),
        pause(*form.tmrProcessInput),
        hold(form.dispatcher_.get()),
        caption(form.windowTitle()) {
    clock.start();
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  ~RunningRestore() {
    if (!request.ShowProgress && Forms.frmAlert) Forms.frmAlert->hide();
    QApplication::restoreOverrideCursor();
  }
  RestoreRequest request;
  ProcessingPause pause;
  ProcessingScope hold;
  ModelCheckpoint before;
  QString caption;
  QElapsedTimer clock;
  std::unique_ptr<SessionRestoreTask> task;
};

void TfrmMain::RunningRestoreDeleter::operator()(RunningRestore* restore) const { delete restore; }

void TfrmMain::mnuRestoreSessionClick(QObject*) {
  if (RestoreRunning()) return ShowMessage(kRestoreRunningMessage);
  // A loaded replay log is closed first: its lines must not run into the restored session.
  QAction* play = Item("mnuPlay");
  QAction* closeFile = Item("mnuCloseFile");
  if (play && play->isEnabled() && closeFile) closeFile->trigger();
  const QString fileName = AppDialogs().OpenFileName(
      {"Open Session to load", "Database|*.abs|All Files|*.*", DatabaseLoadPath, {}, {}});
  if (!fileName.isEmpty()) RestoreSession({fileName});
}

bool TfrmMain::RestoreSession(const RestoreRequest& request) {
  if (RestoreRunning()) {
    ShowMessage(kRestoreRunningMessage);
    return false;
  }
  // The feed's rows written so far are in the file when it is the session database itself.
  if (SessionDatabase.IsOpen()) SessionDatabase.Settle();
  // The file is read on a read-only connection of its own: one that is no session database is refused
  // before anything of the live session changes, and the session database stays where it is. A
  // session database held in memory is read through its own connection.
  const bool heldInMemory = request.From == RestoreFrom::kSessionDatabase && SessionDatabase.IsOpen() &&
                            SessionDatabase.FileName() != SessionDatabaseFileName();
  auto source = std::make_unique<Database>();
  const bool logFilesBefore = HasLogFiles(request.FileName);
  if (!heldInMemory) {
    const QString problem = OpenRestoreSource(*source, request.FileName);
    if (!problem.isEmpty()) {
      ShowError("Session NOT restored: " + problem);
      return false;
    }
  }
  // A live race being recorded is ended first (or kept, and nothing is restored: the file read is left
  // as it was found).
  if (FeedConnected() && !ReplayOn() && !EndLiveRecordingFor(*this, request)) {
    if (!heldInMemory) CloseRestoreSource(*source, request.FileName, logFilesBefore);
    return false;
  }
  const bool anotherSession = RestoresAnotherSessionFrom(heldInMemory ? SessionDatabase : *source, request);
  restore_.reset(new RunningRestore(*this, request));
  // Another session's file replaces the session shown: merged, the two would make one field of cars
  // and laps. The session's own file is merged into what is shown (the feed goes on in it).
  if (anotherSession)
    ClearSessionShown();
  else if (request.ClearCompetitorsFirst)
    ClearCompetitors();
  TfrmAlert* alert = request.ShowProgress ? nullptr : Forms.frmAlert;
  if (alert) ShowLoadingBanner(*alert, request.FileName);
  setWindowTitle("Restoring Session " + request.FileName);
  SessionRestoreTask::Hooks hooks;
  hooks.ShowProgress = [this, alert](const QString& text) {
    const RestoreRequest& r = restore_->request;
    if (r.ShowProgress) return r.ShowProgress(text);
    setWindowTitle("Restoring Session " + r.FileName + " - " + ProgressTextForStatusBar(text));
    if (alert) alert->txtAlert->setText(text);
  };
  if (alert) hooks.HideAfterLaps = [alert] { alert->hide(); };
  hooks.Finished = [this](const RestoreResult& result) { FinishRestore(result); };
  const TDateTime start = request.StartDateTime;
  restore_->task = heldInMemory
                       ? std::make_unique<SessionRestoreTask>(SessionDatabase, start, std::move(hooks))
                       : std::make_unique<SessionRestoreTask>(std::move(source), start, std::move(hooks));
  restore_->task->Start();
  return true;
}

// What a background load holds while its file is read: the decoding held (the live tables are replaced
// at the end) and the reading.
struct TfrmMain::RunningLoad {
  explicit RunningLoad(TfrmMain& form) : pause(*form.tmrProcessInput) { clock.start(); }
  ProcessingPause pause;
  QElapsedTimer clock;
  std::unique_ptr<SnapshotReadTask> task;
};

void TfrmMain::RunningLoadDeleter::operator()(RunningLoad* load) const { delete load; }

void TfrmMain::LoadSessionFileInBackground(const QString& fileName, std::function<void(bool)> done) {
  BeginLoadSession(fileName);
  load_.reset(new RunningLoad(*this));
  TfrmAlert* alert = Forms.frmAlert;
  if (alert) ShowLoadingBanner(*alert, fileName);
  const auto progress = [this, alert, fileName](const QString& step) {
    setWindowTitle("Load Session " + fileName + " - " + step);
    if (alert) alert->txtAlert->setText(LoadingBannerText(fileName) + "\r\n" + step);
  };
  progress(QStringLiteral("reading the file"));
  load_->task = std::make_unique<SnapshotReadTask>(
      fileName, [this, alert, fileName, progress, done](SnapshotReadTask::Outcome&& outcome) {
        std::unique_ptr<RunningLoad, RunningLoadDeleter> running = std::move(load_);
        // The task ends after the call that reported its end.
        running->task.release()->deleteLater();
        progress(QStringLiteral("rebuilding the session"));
        QString error = outcome.Error;
        const bool ok = outcome.Read && ApplySessionSnapshotFile(fileName, std::move(outcome.Snapshot), &error);
        if (alert) alert->hide();
        const bool loaded = EndLoadSession(fileName, fileName, ok, error, running->clock);
        running.reset();
        if (done) done(loaded);
      });
  load_->task->BeforeRead = BeforeSnapshotRead;
  load_->task->Start();
}

void TfrmMain::AbortRunningRestore() {
  if (restore_) restore_->task->Abort();
}

void TfrmMain::EndRunningRestore() {
  // A file still being read is dropped: nothing of it has reached the model.
  load_.reset();
  if (!restore_) return;
  restore_->task->Abort();
  restore_->task->RunToEnd();
}

void TfrmMain::FinishRestore(const RestoreResult& result) {
  std::unique_ptr<RunningRestore, RunningRestoreDeleter> running = std::move(restore_);
  // The task ends after the call that reported its end.
  running->task.release()->deleteLater();
  const RestoreRequest& request = running->request;
  const QString& fileName = request.FileName;
  const bool restored = result.Completed;
  if (!restored) {
    setWindowTitle(running->caption);
    if (!result.Error.isEmpty()) {
      // A restore that failed half-way (a damaged file) leaves the live model as it was before it.
      running->before.Restore();
      const QString problem = "Session NOT restored from " + fileName + ": " + result.Error;
      ReportProblem(QStringLiteral("Restore Session"), problem);
      ShowError(problem);
    } else {
      AddAnnouncement(lstAnnouncements, "Restore Session stopped before any car was restored: " + fileName);
    }
  } else {
    ShowRestoredSession(request, running->clock.elapsed(), result.Aborted);
  }
  running.reset();
  if (request.Done) request.Done(restored);
}

void TfrmMain::ShowRestoredSession(const RestoreRequest& request, qint64 milliseconds, bool aborted) {
  const QString& fileName = request.FileName;
  if (request.From == RestoreFrom::kFileAsSessionDatabase) {
    // The file read becomes the session database: the feed's later rows go on in it.
    const bool trackStored = TrackData.Complete;
    OpenSessionDatabase(fileName, false, true);
    TrackData.Complete = trackStored;
  }
  // The track definition's update may move and write the session database: not after a read of
  // another file, which leaves the session database as it was.
  if (request.From == RestoreFrom::kReadOnlyFile)
    UpdateLiveSectionsForTrack();
  else
    UpdateTrackDefinition(false);
  // The session's run type is known now, as the feed makes it known: the columns and the status grid's
  // to-go title follow it.
  FollowRunTypeColumns();
  if (LiveRunningOrder.size() > 1) {
    const int32_t leader = LiveRunningOrder[1].Slot;
    if (leader >= 0 && leader < Competitors.size()) RefreshView(Competitors[leader]);
  }
  if (frmCarTracker) frmCarTracker->FormResize(qApp);
  // No drain comes to refresh the open windows while the feed is off: they show the session now.
  RefreshVisibleDockableForms([this](const QString& text) { setWindowTitle(text); });
  setWindowTitle(RestoredCaption());
  const QString done = aborted ? QStringLiteral("Session partly restored (stopped) from ")
                               : QStringLiteral("Session restored from ");
  AddAnnouncement(lstAnnouncements, done + fileName + ": " + QString::number(Competitors.size()) + " cars, " +
                                        QString::number(RestoredLaps()) + " laps (" +
                                        FormatSeconds(double(milliseconds) / 1000.0, true, 3) + " s)");
  // A file read on its own connection is not where the session goes on: the session database recorded
  // at its opening stays the one to offer at the next start.
  if (request.From != RestoreFrom::kReadOnlyFile) {
    RecordSessionDatabase(DataFolder, LastSessionName(), fileName);
    // A race restored after its end is no session to offer back at the next start.
    if (SessionOver(LiveSessionInfo.TrackStatus)) RecordSessionFinished(DataFolder);
  }
}

QString TfrmMain::LastSessionName() const {
  const TSessionInfo& s = LiveSessionInfo;
  return (s.EventName + " " + s.RunName).trimmed() + " (" + s.SessionCode + ")";
}

void TfrmMain::OfferLastSession(const LastSession& last) {
  const RestorableSession restorable = FindRestorable(last);
  if (restorable.File.isEmpty()) return;
  const bool snapshot = IsSessionSnapshotFile(restorable.File);
  const QString how =
      snapshot ? QStringLiteral("File > Load Session") : QStringLiteral("File > Restore Session");
  const QString stored = snapshot
                             ? "its snapshot is " + restorable.File
                             : QString::number(restorable.Laps) + " laps are stored in " + restorable.File;
  const QString again = "The last session, " + last.Name + ", can be shown again with " + how + ": " + stored;
  if (!last.Finished && AppDialogs().Ask(MessageKind::Confirmation, QStringLiteral("Restore Session"),
                                         "The last session, " + last.Name + ", was not finished: " + stored +
                                             ".\nRestore it now?",
                                         YesButton | NoAnswerButton, YesButton) == YesButton) {
    const auto announceUnlessRestored = [this, again](bool restored) {
      if (!restored) AddAnnouncement(lstAnnouncements, again);
    };
    if (snapshot) return LoadSessionFileInBackground(restorable.File, announceUnlessRestored);
    RestoreRequest request{restorable.File};
    request.Done = announceUnlessRestored;
    if (RestoreSession(request)) return;
  }
  AddAnnouncement(lstAnnouncements, again);
}

void TfrmMain::RecalculatePasses(QObject*) {
  QElapsedTimer clock;
  clock.start();
  const std::function<void(const QString&)> previous = TheModelHooks.SetMainCaption;
  TheModelHooks.SetMainCaption = [this](const QString& caption) { setWindowTitle(caption); };
  const int32_t count = tarvik::RecalculatePasses();
  TheModelHooks.SetMainCaption = previous;
  ShowMessage("Recalculate Passes (" + QString::number(count) + " iterations) took " +
              FormatSeconds(clock.elapsed() / 1000.0, true, 3) + " s.");
}

}  // namespace tarvik
