// "Restore Session" (a session database file back into the live model, with the loading banner, its
// progress and its result), the offer at start to restore the last session when it was not finished,
// and "Recalculate Passes" (every pass count counted again from the recorded crossings).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "common/program_log.h"
#include "common/time_format.h"
#include "common/widgets/alert_form.h"
#include "model/model_checkpoint.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/passes.h"
#include "model/session_database.h"
#include "model/session_restore.h"
#include "model/view_refresh.h"
#include "platform/dialogs.h"
#include "shell/last_session.h"
#include "shell/main_form.h"
#include "shell/processing_timer.h"
#include "shell/program_forms.h"
#include "shell/session_files.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// What the restore holds for its whole run and gives back on every way out, a failed restore
// included: the feed input resumes, the processing timer runs again, the banner goes and the cursor
// is the default again.
class RestoreScope {
 public:
  RestoreScope(TInputThread* thread, TBrelvinTimer& processing) : thread_(thread), pause_(processing) {
    if (thread_) thread_->SetPaused(true);
  }
  ~RestoreScope() {
    if (Forms.frmAlert) Forms.frmAlert->hide();
    if (waiting_) QApplication::restoreOverrideCursor();
    if (thread_) thread_->SetPaused(false);
  }
  void Wait() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting_ = true;
  }

 private:
  TInputThread* thread_;
  ProcessingPause pause_;
  bool waiting_ = false;
};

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

// Shows the banner that the user cannot dismiss until the database is open.
void ShowLoadingBanner(TfrmAlert& alert, const QString& fileName) {
  QPalette colours = alert.palette();
  colours.setColor(QPalette::Window, Qt::white);
  alert.setPalette(colours);
  alert.OnTextClick = nullptr;
  alert.Timer->setInterval(0);
  alert.AlertText = LoadingBannerText(fileName);
  alert.show();
  alert.OnTextClick = nullptr;
  alert.Timer->setInterval(0);
}

// The laps the live model holds after a restore.
int64_t RestoredLaps() {
  int64_t laps = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) laps += car.Laps;
  return laps;
}

}  // namespace

void TfrmMain::mnuRestoreSessionClick(QObject*) {
  // A loaded replay log is closed first: its lines must not run into the restored session.
  QAction* play = Item("mnuPlay");
  QAction* closeFile = Item("mnuCloseFile");
  if (play && play->isEnabled() && closeFile) closeFile->trigger();
  const QString fileName = AppDialogs().OpenFileName(
      {"Open Session to load", "Database|*.abs|All Files|*.*", DatabaseLoadPath, {}, {}});
  if (!fileName.isEmpty()) RestoreSession(fileName);
}

bool TfrmMain::RestoreSession(const QString& fileName, TDateTime startDateTime, RestoreFrom from) {
  // The feed's rows written so far are in the file when it is the session database itself.
  if (SessionDatabase.IsOpen()) SessionDatabase.Settle();
  // A chosen file is read on a read-only connection of its own: one that is no session database is
  // refused before anything of the live session changes, and the session database stays where it is.
  Database readOnlyFile;
  if (from != RestoreFrom::kSessionDatabase) {
    const QString problem = OpenRestoreSource(readOnlyFile, fileName);
    if (!problem.isEmpty()) {
      ShowError("Session NOT restored: " + problem);
      return false;
    }
  }
  AbortRestore = false;
  TfrmAlert* alert = Forms.frmAlert;
  RestoreScope scope(feed_connection_ ? feed_connection_->InputThread() : nullptr, *tmrProcessInput);
  if (alert && alert->isVisible()) alert->hide();
  scope.Wait();
  if (alert) ShowLoadingBanner(*alert, fileName);
  const QString caption = windowTitle();
  setWindowTitle("Restoring Session " + fileName);
  QElapsedTimer clock;
  clock.start();
  // A restore that fails half-way (a damaged file) leaves the live model as it was before it.
  const ModelCheckpoint before;
  RestoreResult result;
  try {
    if (alert) alert->OnTextClick = [alert] { alert->HideAlert(); };
    RestoreProgress progress;
    // Each phase's progress is painted at once: the restore holds the main thread until it ends.
    progress.Show = [this, alert, &fileName](const QString& text) {
      setWindowTitle("Restoring Session " + fileName + " - " + ProgressTextForStatusBar(text));
      if (!alert) return;
      alert->txtAlert->setText(text);
      alert->txtAlert->repaint();
    };
    if (alert) progress.HideAfterLaps = [alert] { alert->hide(); };
    result = RestoreSessionFromDatabase(
        from == RestoreFrom::kSessionDatabase ? SessionDatabase : readOnlyFile, progress, startDateTime);
  } catch (const std::exception& e) {
    result.Error = QString::fromUtf8(e.what());
  }
  if (!result.Error.isEmpty() || !result.Completed) {
    before.Restore();
    setWindowTitle(caption);
    const QString problem =
        "Session NOT restored from " + fileName + ": " +
        (result.Error.isEmpty() ? QStringLiteral("the restore did not finish") : result.Error);
    ReportProblem(QStringLiteral("Restore Session"), problem);
    ShowError(problem);
    return false;
  }
  if (from == RestoreFrom::kFileAsSessionDatabase) {
    // The file read becomes the session database: the feed's later rows go on in it.
    readOnlyFile.Close();
    const bool trackStored = TrackData.Complete;
    OpenSessionDatabase(fileName, false, true);
    TrackData.Complete = trackStored;
  }
  // The track definition's update may move and write the session database: not after a read of
  // another file, which leaves the session database as it was.
  if (from == RestoreFrom::kReadOnlyFile)
    UpdateLiveSectionsForTrack();
  else
    UpdateTrackDefinition(false);
  if (LiveRunningOrder.size() > 1) {
    const int32_t leader = LiveRunningOrder[1].Slot;
    if (leader >= 0 && leader < Competitors.size()) RefreshView(Competitors[leader]);
  }
  if (frmCarTracker) frmCarTracker->FormResize(qApp);
  setWindowTitle(RestoredCaption());
  const QString done = result.Aborted ? QStringLiteral("Session partly restored (stopped) from ")
                                      : QStringLiteral("Session restored from ");
  AddAnnouncement(lstAnnouncements, done + fileName + ": " + QString::number(Competitors.size()) + " cars, " +
                                        QString::number(RestoredLaps()) + " laps (" +
                                        FormatSeconds(clock.elapsed() / 1000.0, true, 3) + " s)");
  // A file read on its own connection is not where the session goes on: the session database recorded
  // at its opening stays the one to offer at the next start.
  if (from != RestoreFrom::kReadOnlyFile) RecordSessionDatabase(DataFolder, LastSessionName(), fileName);
  return true;
}

QString TfrmMain::LastSessionName() const {
  const TSessionInfo& s = LiveSessionInfo;
  return (s.EventName + " " + s.RunName).trimmed() + " (" + s.SessionCode + ")";
}

void TfrmMain::OfferLastSession() {
  const LastSession last = ReadLastSession(DataFolder);
  const RestorableSession restorable = FindRestorable(last);
  if (restorable.File.isEmpty()) return;
  const bool snapshot = IsSessionSnapshotFile(restorable.File);
  const QString how =
      snapshot ? QStringLiteral("File > Load Session") : QStringLiteral("File > Restore Session");
  const QString stored = snapshot
                             ? "its snapshot is " + restorable.File
                             : QString::number(restorable.Laps) + " laps are stored in " + restorable.File;
  if (!last.Finished && AppDialogs().Ask(MessageKind::Confirmation, QStringLiteral("Restore Session"),
                                         "The last session, " + last.Name + ", was not finished: " + stored +
                                             ".\nRestore it now?",
                                         YesButton | NoAnswerButton, YesButton) == YesButton) {
    if (snapshot ? LoadSessionFile(restorable.File) : RestoreSession(restorable.File)) return;
  }
  AddAnnouncement(lstAnnouncements,
                  "The last session, " + last.Name + ", can be shown again with " + how + ": " + stored);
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
