// The main window's menu bar: every item the start-up and settings code names, found by its name.
#include <QActionGroup>
#include <QMenuBar>

#include "common/install_location.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "shell/main_form.h"

namespace tarvik {

// Creates an item and registers it under its name, the key by which the rest of the window finds
// it. The menu is the action's parent and deletes it with itself. Names should be unique: a second
// item with the same name replaces the first in the lookup, although both stay in the menu.
QAction* TfrmMain::AddItem(QWidget* menu, const QString& name, const QString& caption, bool checkable) {
  auto* item = new QAction(caption, menu);
  menu->addAction(item);
  item->setObjectName(name);
  item->setCheckable(checkable);
  items_.insert(name, item);
  return item;
}

// An unknown name gives null. The lookup is case-sensitive and the names are not uniform, as in
// "mnuVsCarBestSplits" and "mnuvsCarBestLap", so copy a name exactly.
QAction* TfrmMain::Item(const QString& name) const { return items_.value(name); }

// Finds a top-level menu by title or adds it, so several build steps can share one menu whatever
// their order. Ampersands in the existing title are ignored: "&Help" matches "Help". Pass the
// title without one, or no match is found and a second menu appears.
QMenu* TfrmMain::BarMenu(const QString& title) {
  for (QAction* action : menuBar()->actions()) {
    if (action->menu() && action->text().remove(u'&') == title) return action->menu();
  }
  return menuBar()->addMenu(title);
}

void TfrmMain::SetItem(const QString& name, bool visible, bool enabled, std::optional<bool> checked) {
  QAction* item = Item(name);
  // A missing item is skipped silently, so one list of states can serve even when some items were
  // not built.
  if (!item) return;
  item->setVisible(visible);
  item->setEnabled(enabled);
  // Without a check argument the current check state stays as it is; passing false is different
  // and unticks the item.
  if (checked) item->setChecked(*checked);
}

// Builds the bar from left to right and registers the items on the way. The Options items must be
// in place before the Live Sections menus are built, since those look up the two car references
// and "Hide Fastest Splits" by name.
void TfrmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  // The doubled ampersand shows as a single one; a lone one would make the next letter a shortcut
  // mark.
  mnuConnecttoTimingScoring = AddItem(file, "mnuConnecttoTimingScoring", "Connect T&&S", true);
  mnuConnecttoTimingScoring->setShortcut(QKeySequence("Shift+F10"));
  connect(mnuConnecttoTimingScoring, &QAction::triggered, this,
          [this] { ConnectToTimingScoring(mnuConnecttoTimingScoring); });
  file->addSeparator();
  BuildSessionMenus(file);
  file->addSeparator();
  mnuLoadSettings = AddItem(file, "mnuLoadSettings", "Load Settings");
  connect(mnuLoadSettings, &QAction::triggered, this, [this] { LoadSettings(mnuLoadSettings); });
  mnuSaveSettings = AddItem(file, "mnuSaveSettings", "Save Settings");
  connect(mnuSaveSettings, &QAction::triggered, this, [this] { saveProgramSettings(mnuSaveSettings); });
  BuildSetupMenus(file);
  connect(AddItem(file, "mnuCleanRegistry", "Clean Registry"), &QAction::triggered, this,
          [this] { CleanRegistry(); });
  AddItem(file, "mnuSetDecryptionKey", "Set Decryption Key");
  AddItem(file, "mnuUploadLogfile", "Upload Logfile");
  QAction* import = AddItem(file, "mnuImport", "Import");
  import->setShortcut(QKeySequence("Ctrl+I"));
  connect(import, &QAction::triggered, this, [this, import] { Import(import); });
  QAction* getSession = AddItem(file, "mnuGetSession", "Get Session");
  getSession->setShortcut(QKeySequence("Ctrl+G"));
  getSession->setStatusTip("Request Session Data from Server");
  connect(getSession, &QAction::triggered, this, [this, getSession] { mnuGetSessionClick(getSession); });
  QAction* restoreSession = AddItem(file, "mnuRestoreSession", "Restore Session");
  restoreSession->setShortcut(QKeySequence("Ctrl+R"));
  restoreSession->setStatusTip("Restore stints and pit stops");
  connect(restoreSession, &QAction::triggered, this,
          [this, restoreSession] { mnuRestoreSessionClick(restoreSession); });

  QMenu* options = menuBar()->addMenu("Options");
  // The loop creates checkable items without connecting them. Code such as
  // CurrentLiveSectionsOptions reads their state by name when it needs it, so a new option takes
  // one row here and one lookup there.
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"mnuTowFilter", "Tow Filter"},
           {"mnuMetric", "Metric (L, Km)"},
           {"mnuHideInactive", "Hide Inactive"},
           {"mnuShowMinutes", "m:ss.nnn"},
           {"mnuSessionTime", "Session Time"},
           {"mnuCombineQ", "Combine Q Sessions"},
           {"mnuValidateTimelines", "Validate Timelines"},
           {"mnuMergePitLane", "Merge Pit Lane"},
           {"mnuSortByQRankPlus", "Sort by QRank+"},
           {"mnuResetFlagTimesonFirstFlag", "Reset Flag Times on First Flag"},
           {"mnuCalculateQRollingLapAverage", "Calculate Q Rolling Lap Average"},
           {"mnuUpdateElapsedTime", "Update ElapsedTime"},
           {"mnuLogTelemetry", "Log Telemetry"},
           {"mnuTelemetry", "Telemetry Fields"},
           {"mnuMonitorSteering", "Monitor Steering"},
           {"mnuMonitorDataFeed", "Monitor Data Feed"},
           {"mnuUseThread", "Use ProcessInputThread"},
           {"mnuDisplayRenderTimes", "Display Render Times"},
           {"mnuExcludeOtherClasses", "Exclude Other Classes"},
           {"mnuvsCarBestLap", "Delta vs Car Best Lap"},
           {"mnuVsCarBestSplits", "Delta vs Car BestSplits"},
           {"mnuDisableDocking", "Docking Locked"},
           {"mnuDeltaPercentage", "Delta %"},
           {"mnuCarColorRows", "Car Color Rows"},
           {"mnuHideFastestSplits", "Hide Fastest Splits"},
           {"mnuUseAlternateSectionNames", "Use Alternate Section Names"},
           {"mnuSectionRankByPercent", "Section Rank By %"},
           {"mnuUseIndividualMaxLaps", "Use Individual MaxLaps"},
           {"mnuUpdateLineChart", "Update LineChart"},
           {"mnuIgnoreXElapsedTIme", "Ignore $X ElapsedTime"},
       }) {
    AddItem(options, name, caption, true);
  }
  // Times read as minutes and seconds until the engineer switches it off.
  Item("mnuShowMinutes")->setChecked(true);
  AddItem(options, "mnuSetTeamCar", "Set Team Car []");
  QAction* relayServer = AddItem(options, "mnuRelayServer", "Relay Server", true);
  connect(relayServer, &QAction::triggered, this, [this, relayServer] { toggleRelayServer(relayServer); });
  AddItem(options, "mnuMenkelBridge", "Menkel Bridge");
  AddItem(options, "mnuCordaneWebSocket", "Cordane WebSocket");

  QMenu* telemetry = options->addMenu("Telemetry");
  telemetry->menuAction()->setObjectName("mnuTelemetryPopup");
  // The sub-menu's own action is registered by hand because addMenu bypasses AddItem. With it,
  // SetItem can hide the whole sub-menu through one name.
  items_.insert("mnuTelemetryPopup", telemetry->menuAction());
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"mnuTelemetryAllCars", "Include All Cars"},
           {"mnuSetWindowSize", "Set Window Size"},
           {"mnuTelemetryAlignment", "Alignment"},
           {"mnuTelemetryTopLeft", "Top Left"},
           {"mnuTelemetryTopRight", "Top Right"},
           {"mnuTelemetryCenter", "Center"},
           {"mnuTelemetryBottomLeft", "Bottom Left"},
           {"mnuTelemetryBottomRight", "Bottom Right"},
           {"mnuTelemetrySortOrder", "Sort Order"},
           {"mnuTelemetryByCarNumber", "Car Number"},
           {"mnuTelemetryByTrackPosition", "Track Position"},
           {"mnuTelemetryByRank", "Rank"},
       }) {
    AddItem(telemetry, name, caption);
  }

  BuildLayoutMenu(menuBar()->addMenu("Layout"));

  QMenu* replay = menuBar()->addMenu("Replay");
  replay->menuAction()->setObjectName("mnuReplay");
  // Registered by hand for the same reason, here for a top-level menu.
  items_.insert("mnuReplay", replay->menuAction());
  BuildReplayMenu(replay);
  BuildOperatorCommands(file, options);

  // Asks through BarMenu and not addMenu, so a Help menu made by an earlier step is reused and not
  // doubled.
  QMenu* help = BarMenu("Help");
  QAction* passes = AddItem(help, "mnuRecalculatePasses", "Recalculate Passes");
  connect(passes, &QAction::triggered, this, [this, passes] { RecalculatePasses(passes); });
  BuildToolCommands();

  BuildPopUpMenus();
}

// Adds Exit at the end of the File menu, so call it after every other step that adds File items.
void TfrmMain::FinishFileMenu() {
  QMenu* file = BarMenu("File");
  file->addSeparator();
  // Exit closes the window as its close button does, so the close event runs and can still refuse.
  connect(AddItem(file, "mnuExit", "Exit"), &QAction::triggered, this, &QWidget::close);
}

// Works out the plan first and puts it into the question, so the user sees what would go before
// answering. CleanInstallRegistry is called for either answer and receives it as an argument, so a
// "no" has to be honoured there. The context points at the local registry object, which must
// outlive both calls.
void TfrmMain::CleanRegistry() {
  Registry registry(environment_.registryFile);
  const InstallContext context{environment_.programPath, ProgramVersion(), kApplicationTitle, &registry, {}};
  CleanInstallRegistry(context, ConfirmYesNo(CleanRegistryQuestion(PlanCleanInstallRegistry(context))));
}

// Sets the fixed visibility, enabling and check states of items by name. Run it once the menus are
// built, because SetItem passes over names that do not exist yet. The arguments are visible,
// enabled and, where given, checked.
void TfrmMain::HideUnfinishedItems() {
  SetItem("mnuValidateTimelines", true, true);
  // The explicit false matters for a hidden option: code reads the check state whether or not the
  // item shows, so one left ticked would stay in force with no way for the user to see it.
  SetItem("mnuTelemetry", false, false, false);
  SetItem("mnuMonitorSteering", false, false, false);
  // Hides the sub-menu's entry in Options; the loop below hides the items inside it as well.
  SetItem("mnuTelemetryPopup", false, true);
  for (const char* name : {"mnuTelemetryAllCars", "mnuSetWindowSize", "mnuTelemetryAlignment",
                           "mnuTelemetryTopLeft", "mnuTelemetryTopRight", "mnuTelemetryCenter",
                           "mnuTelemetryBottomLeft", "mnuTelemetryBottomRight", "mnuTelemetrySortOrder",
                           "mnuTelemetryByCarNumber", "mnuTelemetryByTrackPosition", "mnuTelemetryByRank"}) {
    SetItem(name, false, true);
  }
  SetItem("mnuLogTelemetry", false, true, false);
  // Ticked here on purpose as well as shown, so this call overrides whatever check state the item
  // had before.
  SetItem("mnuCombineQ", true, true, true);
  SetItem("mnuCalculateQRollingLapAverage", false, false, false);
  SetItem("mnuUpdateElapsedTime", false, false, false);
  SetItem("mnuSetDecryptionKey", false, true);
  SetItem("mnuStartAudit", false, false);
  SetItem("mnuUploadLogfile", false, false);
  SetItem("mnuMonitorDataFeed", false, false, false);
  SetItem("mnuMergePitLane", false, false, false);
  SetItem("mnuLineAudit", true, true);
  SetItem("mnuLineChart", true, true);
  SetItem("mnuTrackStatus", false, false);
  SetItem("mnuTrackStatusFlags", false, true);
  SetItem("mnuAccLoop", false, false);
  // No check state is given for the two car references, so they keep theirs: if one is ticked,
  // CurrentLiveSectionsOptions still takes it as the lap to compare with, even though the user
  // cannot pick it from the menu.
  SetItem("mnuvsCarBestLap", false, false);
  SetItem("mnuVsCarBestSplits", true, false);
  SetItem("mnuRestartAnalysis", false, false);
}

}  // namespace tarvik
