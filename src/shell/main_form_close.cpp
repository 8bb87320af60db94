// Closing the main window: the close query asks first (the whole program on the main page, else
// the docked tab or the whole program); then the timers stop, so no tick can decode, refresh or write once
// the closing has begun; then the input thread is told to end and waited for (it closes and frees its feed
// socket itself, in its own thread); the settings are saved when the user says so; a last session snapshot is
// written when the session was green or yellow since the last one; and only then do the session and weather
// databases close (releasing the weather file's lock). The "Save Settings" question is asked before the
// timers stop, so the feed is not left unread while it waits for an answer. Each step is reported in the
// caption with the seconds since the closing began. Closing during the start sequence asks nothing; closing
// on a stop signal asks nothing either and takes every default answer.
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>

#include "common/fixed_format.h"
#include "common/program_log.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/docking.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_file_write.h"
#include "model/track_configuration.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "shell/raw_feed_log.h"

namespace tarvik {

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    if (!starting_ && StartupOK && !closing_unattended_ && !FormCloseQuery()) {
      event->ignore();
      return;
    }
    FormClose();
  }
  event->accept();
}

void TfrmMain::CloseOnSignal(const QString& signalName) {
  LogEvent(QStringLiteral("Program"),
           "Closing on " + signalName + "; every question takes its default answer");
  static NonInteractiveDialogs defaults;
  InstallDialogs(&defaults);
  closing_unattended_ = true;
  // A question box that is open (the closing's own included) returns first, with the answer its closing
  // gives; the window closes once the code that asked has gone on.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isModal() && window->isVisible()) window->close();
  }
  if (!closed_) QTimer::singleShot(0, this, [this] { close(); });
}

bool TfrmMain::FormCloseQuery() {
  // A running replay waits for the answer.
  QAction* play = Item("mnuPlay");
  const bool replayPaused = play != nullptr && play->text().contains("Pause");
  if (replayPaused) play->trigger();
  bool canClose = false;
  QWidget* page = pgMaster->currentWidget();
  if (page == tabDefault || page == nullptr) {
    canClose = AppDialogs().Ask(MessageKind::Confirmation, {}, "Close Tarvik?", YesButton | NoAnswerButton,
                                YesButton) == YesButton;
  } else {
    const DialogButton answer = AppDialogs().Ask(
        MessageKind::Confirmation, {},
        "Close Tab " + pgMaster->tabText(pgMaster->currentIndex()) + " (Yes)? or Close Application (All)?",
        YesButton | CancelButton | AllButton, CancelButton);
    if (answer == YesButton) CloseDockedTab(page);
    canClose = answer == AllButton;
  }
  QAction* closeFile = Item("mnuCloseFile");
  if (replayPaused && !canClose)
    play->trigger();
  else if (closeFile != nullptr && closeFile->isEnabled())
    closeFile->trigger();
  return canClose;
}

void TfrmMain::CloseDockedTab(QWidget* page) {
  QList<TDockableForm*> docked;
  for (TDockableForm* form : DockableForms())
    if (page->isAncestorOf(form)) docked.append(form);
  for (TDockableForm* form : docked) {
    form->Undock();
    form->close();
  }
  if (const int index = pgMaster->indexOf(page); index >= 0) {
    pgMaster->removeTab(index);
    page->deleteLater();
  }
}

void TfrmMain::FormClose() {
  closed_ = true;
  // The question comes before anything stops: while it is open the feed is still received, logged and
  // decoded, so the snapshot below holds everything that came.
  const bool saveSettings = !starting_ && StartupOK &&
                            AppDialogs().Ask(MessageKind::Confirmation, {}, "Save Settings",
                                             YesButton | NoAnswerButton, NoAnswerButton) == YesButton;
  // A restore under way ends first, its model made whole, before the timers stop for good.
  EndRunningRestore();
  QElapsedTimer clock;
  clock.start();
  const auto caption = [this, &clock](const QString& text) {
    setWindowTitle(text + FormatDecimals(double(clock.elapsed()) / 1000.0, 3));
  };
  setWindowTitle("Tarvik closing... Saving settings...");
  tmrDisplay->stop();
  tmrProcessInput->SetEnabled(false);
  tmrStatus->stop();
  // A replay run decodes from its own timer: it stops with the others, so nothing is decoded once
  // the databases are closed.
  Replay.Pause();
  caption("Tarvik closing... Saving settings... Closing Input - ");
  StopFeedInput();
  TheRawFeedLog.Close();
  caption("Tarvik closing... Input Thread Terminated. ");
  // The class items come from the feed: they are not saved with the menus.
  ClearClassesSubMenu(ppmSessionResults);
  ClearClassesSubMenu(ppmLiveSections);
  if (saveSettings) {
    clock.restart();
    caption("Tarvik closing... Saving settings... Saving Program Settings - ");
    SaveTemplate(nullptr);
  }
  if (!Competitors.isEmpty() && dispatcher_ && dispatcher_->SnapshotPending) {
    caption("Tarvik closing... Saving settings... Saving Session - ");
    try {
      if (SaveSessionStream(nullptr)) SaveDefaultLap();
    } catch (...) {
      // A failed snapshot does not keep the program from ending.
    }
  }
  // The snapshots still being written (this one, or a closed session's) are finished first.
  snapshot_writer_.Finish();
  // So is a pulled or loaded session's write into its session file.
  FinishSessionFileWrite();
  CloseSessionDatabase();
  caption("Tarvik closing... Settings Saved. - ");
  Docking().ProgramEnding = true;
  LogEvent(QStringLiteral("Program"), QStringLiteral("Closed"));
  emit closed();
}

}  // namespace tarvik
