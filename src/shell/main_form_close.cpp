// Closing the main window: the timers stop first, so no tick can decode, refresh or write once the
// closing has begun; then the input thread is told to end and waited for (it closes and frees its
// feed socket itself, in its own thread); the settings are saved when the user says so; a last session
// snapshot is written when the session was green or yellow since the last one; and only then do the
// session and weather databases close (releasing the weather file's lock). Each step is reported in
// the caption with the seconds since the closing began. Closing during the start sequence asks
// nothing.
#include <QCloseEvent>
#include <QElapsedTimer>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/track_configuration.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"

namespace tarvik {

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!closed_) FormClose();
  event->accept();
}

void TfrmMain::FormClose() {
  closed_ = true;
  QElapsedTimer clock;
  clock.start();
  const auto caption = [this, &clock](const QString& text) {
    setWindowTitle(text + QString::number(double(clock.elapsed()) / 1000.0, 'f', 3));
  };
  setWindowTitle("Tarvik closing... Saving settings...");
  tmrDisplay->stop();
  tmrProcessInput->SetEnabled(false);
  tmrStatus->stop();
  caption("Tarvik closing... Saving settings... Closing Input - ");
  StopFeedInput();
  caption("Tarvik closing... Input Thread Terminated. ");
  // The class items come from the feed: they are not saved with the menus.
  ClearClassesSubMenu(ppmSessionResults);
  ClearClassesSubMenu(ppmLiveSections);
  if (!starting_ && StartupOK &&
      AppDialogs().Ask(MessageKind::Confirmation, {}, "Save Settings", YesButton | NoAnswerButton,
                       NoAnswerButton) == YesButton) {
    clock.restart();
    caption("Tarvik closing... Saving settings... Saving Program Settings - ");
    saveProgramSettings(nullptr);
  }
  if (!Competitors.isEmpty() && dispatcher_ && dispatcher_->SnapshotPending) {
    caption("Tarvik closing... Saving settings... Saving Session - ");
    try {
      if (SaveSessionStream(nullptr)) SaveDefaultLap();
    } catch (...) {
      // A failed snapshot does not keep the program from ending.
    }
  }
  CloseSessionDatabase();
  caption("Tarvik closing... Settings Saved. - ");
  emit closed();
}

}  // namespace tarvik
