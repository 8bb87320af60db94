// "Restore Session" (a session database file back into the live model, with the loading banner) and
// "Recalculate Passes" (every pass count counted again from the recorded crossings).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "common/time_format.h"
#include "common/widgets/alert_form.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/passes.h"
#include "model/session_database.h"
#include "model/session_restore.h"
#include "model/view_refresh.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "shell/processing_timer.h"
#include "shell/program_forms.h"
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

}  // namespace

void TfrmMain::mnuRestoreSessionClick(QObject*) {
  AbortRestore = false;
  TfrmAlert* alert = Forms.frmAlert;
  RestoreScope scope(feed_connection_ ? feed_connection_->InputThread() : nullptr, *tmrProcessInput);
  if (alert && alert->isVisible()) alert->hide();
  // A loaded replay log is closed first: its lines must not run into the restored session.
  QAction* play = Item("mnuPlay");
  QAction* closeFile = Item("mnuCloseFile");
  if (play && play->isEnabled() && closeFile) closeFile->trigger();

  const QString fileName = AppDialogs().OpenFileName(
      {"Open Session to load", "Database|*.abs|All Files|*.*", DatabaseLoadPath, {}, {}});
  if (fileName.isEmpty()) return;
  scope.Wait();
  if (alert) ShowLoadingBanner(*alert, fileName);
  setWindowTitle("Restoring Session " + fileName);
  RestoreResult result;
  try {
    OpenSessionDatabase(fileName, false);
    if (alert) alert->OnTextClick = [alert] { alert->HideAlert(); };
    RestoreProgress progress;
    if (alert) {
      progress.Show = [alert](const QString& text) { alert->txtAlert->setText(text); };
      progress.HideAfterLaps = [alert] { alert->hide(); };
    }
    result = RestoreSessionFromDatabase(progress, 0);
  } catch (const std::exception& e) {
    result.Error = QString::fromUtf8(e.what());
  }
  if (!result.Error.isEmpty()) lstAnnouncements->addItem("Restore Session: " + result.Error);
  UpdateTrackDefinition(false);
  if (LiveRunningOrder.size() > 1) {
    const int32_t leader = LiveRunningOrder[1].Slot;
    if (leader >= 0 && leader < Competitors.size()) RefreshView(Competitors[leader]);
  }
  if (frmCarTracker) frmCarTracker->FormResize(qApp);
  setWindowTitle(RestoredCaption());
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
