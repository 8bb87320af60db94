// The main window's ways into the settings dialog: its menu items, and what the dialog hears of the
// feed (the message count after each drain, a new track definition).
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"

namespace tarvik {

namespace {

// The dialog, shown and brought to the front on `page`; null when it does not exist.
TfrmSetup* ShowSetup(QWidget* page) {
  TfrmSetup* setup = Forms.frmSetup;
  if (!setup) return nullptr;
  if (page) setup->pgMain->setCurrentWidget(page);
  setup->show();
  setup->raise();
  setup->activateWindow();
  return setup;
}

}  // namespace

void TfrmMain::BuildSetupMenus(QMenu* file) {
  QAction* configuration = AddItem(file, "mnuConfiguration", "Configuration");
  configuration->setShortcut(QKeySequence("Alt+C"));
  connect(configuration, &QAction::triggered, this,
          [this, configuration] { ConfigurationDialog(configuration); });
  QAction* trackEditor = AddItem(file, "mnuTrackEditor", "Track Editor");
  trackEditor->setShortcut(QKeySequence("Ctrl+T"));
  connect(trackEditor, &QAction::triggered, this, [this, trackEditor] { ShowTrackEditor(trackEditor); });
}

void TfrmMain::ConfigurationDialog(QObject*) { ShowSetup(nullptr); }

void TfrmMain::ShowTrackEditor(QObject*) {
  if (Forms.frmSetup) ShowSetup(Forms.frmSetup->tabTrackEditor);
}

void TfrmMain::SetFuelEconomy(QObject*) {
  if (Forms.frmSetup) ShowSetup(Forms.frmSetup->tabPitStops);
}

}  // namespace tarvik
