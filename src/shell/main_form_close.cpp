// Closing the main window: the timers and the feed input stop, the settings are saved when the user
// says so, and the session and weather databases close (releasing the weather file's lock) while the
// program's folders still exist. Closing during the start sequence asks nothing.
#include <QCloseEvent>

#include "model/session_database.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"

namespace tarvik {

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!closed_) FormClose();
  event->accept();
}

void TfrmMain::FormClose() {
  closed_ = true;
  setWindowTitle("Tarvik closing... Saving settings...");
  tmrProcessInput->SetEnabled(false);
  StopFeedInput();
  // The class items come from the feed: they are not saved with the menus.
  ClearClassesSubMenu(ppmSessionResults);
  ClearClassesSubMenu(ppmLiveSections);
  if (!starting_ && StartupOK &&
      AppDialogs().Ask(MessageKind::Confirmation, {}, "Save Settings", YesButton | NoAnswerButton,
                       NoAnswerButton) == YesButton) {
    saveProgramSettings(nullptr);
  }
  CloseSessionDatabase();
  emit closed();
}

}  // namespace tarvik
