// The main window's pop-up windows: the PopUps menu that shows and hides the single-instance
// pop-ups, "Close All Popups", the four refreshes that the input dispatcher runs after a drain
// (completed laps, best laps, best splits, line crossings), "Undock All", and the pop-ups' settings.
#include <QMenuBar>

#include "common/widgets/alert_form.h"
#include "common/widgets/dock_host_form.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/docking.h"
#include "common/widgets/window_manager_form.h"
#include "exchange/csv_importer_form.h"
#include "exchange/excel_interface_form.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/lap_chart_form.h"
#include "graphs/lap_chart_graph_form.h"
#include "graphs/line_chart_form.h"
#include "grids/session_results_grid.h"
#include "model/competitor_registry.h"
#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/quick_print_form.h"
#include "reports/time_card_form.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/flag_times_form.h"
#include "scoreboard/linear_map_form.h"
#include "scoreboard/time_line_audit_form.h"
#include "setup/setup_form.h"
#include "shell/layout_template.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/replay_remote_form.h"
#include "shell/settings_save_progress.h"
#include "strategy/drive_times_form.h"
#include "strategy/driver_performance_form.h"
#include "strategy/pit_lane_monitor_form.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/pit_windows_form.h"
#include "strategy/post_pit_car_form.h"
#include "strategy/running_order_form.h"
#include "strategy/stint_report_form.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/legend_form.h"

namespace tarvik {

namespace {

// An item of the PopUps menu that toggles one window; items without a window do nothing.
struct PopUpItem {
  // Becomes the name of the menu item; FindPopUpItem compares the sender's object name with it, so
  // it must be unique in the table.
  const char* name;
  const char* caption;
  const char* shortcut;
  bool hidden;
  // A function rather than a pointer: the table is filled before the windows exist, so the window
  // is looked up, or made, only at the click. It may return null.
  QWidget* (*window)();
};

QWidget* NoWindow() { return nullptr; }

// A window created on first use, owned by the main window; all but the pit stop analysis and the line
// chart read their settings at once (the pit windows, with none, dock into pgMaster).
template <typename Form, typename Holder>
QWidget* FirstUse(Holder& form, bool loadSettings = true) {
  // Only the first call creates: the window is stored in form, entered once in Forms.All and then
  // returned as it stands by later calls, without reading its settings again.
  if (!form) {
    form = new Form(Docking().MainForm);
    Forms.All.append(static_cast<QWidget*>(form));
    if (loadSettings) form->LoadSettings(nullptr, {});
  }
  return form;
}

QWidget* PitStopAnalysis() { return FirstUse<TfrmPitStopAnalysis>(Forms.frmPitStopAnalysis, false); }
QWidget* LineChartWindow() { return FirstUse<TfrmLineChart>(Forms.frmLineChart, false); }
QWidget* PitWindows() { return FirstUse<TfrmPitWindows>(Forms.frmPitWindows); }
QWidget* DriveTimes() { return FirstUse<TfrmDriveTimesReport>(Forms.frmDriveTimesReport); }
QWidget* StintReport() { return FirstUse<TfrmStintReport>(Forms.frmStintReport); }
QWidget* PitLaneMonitor() { return FirstUse<TfrmPitLaneMonitor>(Forms.frmPitLaneMonitor); }

QWidget* TimeLineAuditWindow() { return FirstUse<TfrmTimeLineAudit>(Forms.frmTimeLineAudit, false); }

const PopUpItem kPopUpItems[] = {
    {"mnuPitWindows", "Pit Windows", "Ctrl+Shift+F2", false, PitWindows},
    {"mnuFastestSplits", "Best Splits", "F1", false, []() -> QWidget* { return Forms.F1; }},
    {"mnuTrapSpeeds", "Trap Speeds", "F2", false, []() -> QWidget* { return Forms.F2; }},
    {"mnuPitStopAnalysis", "Pit Stop Analysis", "Shift+F2", false, PitStopAnalysis},
    {"mnuLapTimes", "Lap Times", "F3", false, []() -> QWidget* { return Forms.F3; }},
    {"mnuFastestLaps", "Best Laps", "F4", false, []() -> QWidget* { return Forms.F4; }},
    {"mnuLapChart", "Lap Chart", "F8", false, []() -> QWidget* { return Forms.frmLapChart; }},
    {"mnuRunningOrder", "Running Order", "F9", false, []() -> QWidget* { return Forms.frmRunningOrder; }},
    {"mnuLineChart", "Line Chart β", "Shift+F9", false, LineChartWindow},
    {"mnuLineAudit", "Line Audit", "Ctrl+F9", false, TimeLineAuditWindow},
    {"mnuStartAudit", "Start Audit", "Ctrl+Shift+F9", true, NoWindow},
    {"mnuDriveTimes", "Drive Times", "Ctrl+F2", false, DriveTimes},
    {"mnuStintReport", "Stint Report", "Alt+F2", false, StintReport},
    {"mnuDriverPerformanceReport", "Driver Performance Report", "Ctrl+F4", false,
     []() -> QWidget* { return Forms.frmDriverPerformance; }},
    {"mnuPitLaneMonitor", "Pit Lane Monitor", "Alt+F9", false, PitLaneMonitor},
    {"mnuFlagTimes", "Flag Times", "Ctrl+F3", false, []() -> QWidget* { return Forms.frmFlagTimes; }},
    {"mnuRestartAnalysis", "Restart Analysis", "", true, NoWindow},
    // Ctrl+Alt+F9 switches to the ninth console on a Linux desktop and never reaches the program.
    {"mnuLinearMap", "Linear Map β", "Alt+Shift+F9", false, []() -> QWidget* { return Forms.frmLinearMap; }},
};

const PopUpItem* FindPopUpItem(const QObject* sender) {
  if (!sender) return nullptr;
  for (const PopUpItem& item : kPopUpItems) {
    if (sender->objectName() == QLatin1String(item.name)) return &item;
  }
  return nullptr;
}

void CloseWindow(QWidget* window) {
  if (window) window->close();
}

// isWindow() is true for a top-level window only; a docked one is a child of the window that holds
// it and so stays open.
void CloseWhenFloating(QWidget* window) {
  if (window && window->isWindow()) window->close();
}

// Entries may be null, because NumberedTimingWindow fills gaps with null and a destroyed window
// empties its QPointer. After the list is cleared, numbering starts from 0 again.
template <typename Form>
void FreeAll(QList<QPointer<Form>>& windows) {
  for (const QPointer<Form>& window : windows) {
    if (!window) continue;
    window->close();
    FreeDockableForm(window);
  }
  windows.clear();
}

// The settings of every window of the list that is still there.
template <typename Form>
void SaveAll(const QList<QPointer<Form>>& windows, IniFile& ini) {
  for (const QPointer<Form>& window : windows)
    if (window) window->SaveSettings(&ini, {});
}

}  // namespace

// Menu order is the order of creation, and the table loop comes first because the linear map item
// is then fetched by name to get its second key.
void TfrmMain::BuildPopUpMenus() {
  QMenu* popUps = menuBar()->addMenu("PopUps");
  popUps->menuAction()->setObjectName("mnuPopUps");
  for (const PopUpItem& entry : kPopUpItems) {
    QAction* item = AddItem(popUps, entry.name, entry.caption);
    item->setShortcut(QKeySequence(entry.shortcut));
    item->setVisible(!entry.hidden);
    connect(item, &QAction::triggered, this, [this, item] { togglePopUps(item); });
  }
  // Where Ctrl+Alt+F9 does reach the program, it still opens the linear map; the menu shows the key
  // that always works.
  QAction* linearMap = Item("mnuLinearMap");
  linearMap->setShortcuts({QKeySequence("Alt+Shift+F9"), QKeySequence("Ctrl+Alt+F9")});
  linearMap->setToolTip("Alt+Shift+F9 (Ctrl+Alt+F9 switches the console on a Linux desktop)");
  // Two items of no window, kept hidden.
  AddItem(popUps, "mnuTrackStatus", "Track Status")->setVisible(false);
  AddItem(popUps, "mnuAccLoop", "AccLoop")->setVisible(false);
  popUps->addSeparator();
  // The item goes to the handler as sender, which lets one handler serve two commands:
  // DisplayTimeCard tells "mnuTimeCard" from "mnuCompare2Laps" by it. For the comparison maps a
  // sender means a command, where null means a call from the program.
  const auto command = [this, popUps](const char* name, const char* caption, const char* shortcut,
                                      void (TfrmMain::*handler)(QObject*)) {
    QAction* item = AddItem(popUps, name, caption);
    item->setShortcut(QKeySequence(shortcut));
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
  };
  command("mnuLapGraph", "Lap Chart Graph", "Shift+F7", &TfrmMain::mnuLapGraphClick);
  command("mnuAddGraph", "Add Graph", "Ctrl+Shift+F3", &TfrmMain::mnuAddGraphClick);
  command("mnuScoreboard", "Scoreboard", "F7", &TfrmMain::OpenTimingWindow);
  command("mnuAddCustom", "Add Custom Popup", "Ctrl+Alt+C", &TfrmMain::AddCustom)
      ->setToolTip("Open Custom popup (Clocks, etc.)");
  command("mnuFastestSplitsMap", "Best Splits Map", "Shift+F1", &TfrmMain::ShowFastestSplitsMap);
  command("mnuBestLapMap", "Best Lap Map", "Shift+F4", &TfrmMain::ShowBestLapMap);
  command("mnuAddMap", "Add Map", "Ctrl+Alt+M", &TfrmMain::mnuAddMapClick);
  command("mnuTimeCard", "Time Card", "F6", &TfrmMain::DisplayTimeCard);
  command("mnuCompare2Laps", "Compare 2 Laps", "Shift+F6", &TfrmMain::DisplayTimeCard);
  // These items only show their window and never hide it, unlike the table items, which toggle.
  // The look-up waits for the click, and a window that does not exist is skipped.
  const auto showItem = [this, popUps](const char* name, const char* caption, const char* shortcut,
                                       QWidget* (*window)()) {
    QAction* item = AddItem(popUps, name, caption);
    item->setShortcut(QKeySequence(shortcut));
    connect(item, &QAction::triggered, this, [window] {
      if (QWidget* form = window()) form->show();
    });
    return item;
  };
  showItem("mnuMapLegend", "Map Legend", "", []() -> QWidget* { return Forms.frmLegend; });
  showItem("mnuPostPitSettings", "Post Pit Settings", "Ctrl+Alt+P",
           []() -> QWidget* { return Forms.frmPostPitCar; });
  showItem("mnuQuickPrint", "Quick Print", "Ctrl+P", []() -> QWidget* { return Forms.frmQuickPrint; });
  showItem("mnuExcelExport", "Export to Excel", "Ctrl+E",
           []() -> QWidget* { return Forms.frmExcelInterface; });
  popUps->addSeparator();
  command("mnuUndockAll", "Undock All", "", &TfrmMain::UndockAll);
  command("mnuCloseAllPopups", "Close All Popups", "", &TfrmMain::CloseAllPopups);
  QAction* manager = AddItem(popUps, "mnuWindowManager", "Window Manager");
  manager->setShortcut(QKeySequence("Alt+W"));
  manager->setToolTip("Edit placement of windows on all screens");
  connect(manager, &QAction::triggered, this, [] {
    TfrmWindowManager* windowManager = Forms.frmWindowManager;
    if (!windowManager) return;
    // Changing a window flag hides the widget in Qt, so show() must come after it; raise() then
    // puts a window that was already open in front.
    windowManager->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    windowManager->show();
    windowManager->raise();
  });

  mnuWindows = menuBar()->addMenu("Windows");
  mnuWindows->menuAction()->setObjectName("mnuWindows");
  connect(AddItem(mnuWindows, "mnuResetWindowLocations", "Reset"), &QAction::triggered, this,
          [this] { ResetWindowLocation(this); });
  connect(mnuWindows, &QMenu::aboutToShow, this, [this] { updateWindowsList(mnuWindows); });
}

void TfrmMain::togglePopUps(QObject* sender) {
  if (const PopUpItem* item = FindPopUpItem(sender)) TogglePopUpWindow(item->window());
}

void TfrmMain::mnuLapGraphClick(QObject*) { TogglePopUpWindow(Forms.frmLapChartGraph); }

void TfrmMain::mnuAddGraphClick(QObject*) { AddGraphWindow(this); }

// Windows are treated in three ways. The numbered scoreboards, clocks and time cards are freed;
// most single windows are only closed or hidden; and those that go through CloseWhenFloating are
// left alone while docked.
void TfrmMain::CloseAllPopups(QObject*) {
  FreeAll(TimingWindows);
  FreeAll(CustomWindows);
  FreeAll(TimeCardWindows);
  for (QWidget* analysis : std::initializer_list<QWidget*>{Forms.F1, Forms.F2, Forms.F3, Forms.F4}) {
    CloseWhenFloating(analysis);
  }
  // Hidden, not closed, so no close event is sent; the same goes for F7 below.
  if (Forms.frmReplayRemote) Forms.frmReplayRemote->hide();
  if (Forms.frmTimeCard) {
    Forms.frmTimeCard->close();
    FreeDockableForm(Forms.frmTimeCard);
    // The freed window must not be reached again; with the pointer cleared, a second "Close All
    // Popups" skips this block.
    Forms.frmTimeCard = nullptr;
  }
  CloseWhenFloating(Forms.frmGraphAnalysis);
  CloseWhenFloating(Forms.frmLapChart);
  CloseWhenFloating(Forms.frmLapChartGraph);
  CloseWindow(Forms.frmQuickPrint);
  CloseWhenFloating(Forms.frmRunningOrder);
  if (Forms.F7) Forms.F7->hide();
  CloseWindow(Forms.frmCSVImporter);
  CloseWindow(Forms.frmWindowManager);
  CloseWindow(Forms.frmExcelInterface);
  CloseWhenFloating(Forms.frmPostPitCar);
  CloseWhenFloating(Forms.frmLegend);
  CloseWhenFloating(Forms.frmFlagTimes);
  CloseWhenFloating(Forms.frmLinearMap);
  CloseWhenFloating(Forms.frmPitStopAnalysis);
  CloseWhenFloating(Forms.frmDriverPerformance);
  CloseWhenFloating(Forms.frmPitWindows);
  CloseWhenFloating(Forms.frmDriveTimesReport);
  CloseWhenFloating(Forms.frmStintReport);
  CloseWhenFloating(Forms.frmPitLaneMonitor);
  CloseWindow(Forms.frmSetup);
  CloseWhenFloating(BestLapMap);
  CloseWhenFloating(BestSplitsMap);
  CloseWhenFloating(BestRollingLapMap);
  // QWidget::close() sends a close event even to a hidden widget, hence the visibility test.
  if (Forms.frmDockHost && Forms.frmDockHost->isVisible()) Forms.frmDockHost->close();
  CloseWindow(Forms.frmAlert);
}

void TfrmMain::RefreshLapPopups() {
  // Lowered before the work, so that a lap which raises the flag while the windows are refreshed
  // is left for the next refresh. The best lap and best split refreshes keep the same order.
  LapCompleted = false;
  if (LiveSessionInfo.RunType == QLatin1String("R")) {
    // A failure to build the chart data is swallowed so that the other windows are still
    // refreshed.
    try {
      UpdateLapChartData(false);
    } catch (const std::exception&) {
      // The lap chart windows then show what they had.
    }
  }
  RefreshDockableForms(DataChange::Laps, [this](const QString& text) { setWindowTitle(text); });
}

void TfrmMain::RefreshBestLapPopups() {
  NewBestLap = false;
  RefreshDockableForms(DataChange::BestLap, [this](const QString& text) { setWindowTitle(text); });
}

void TfrmMain::RefreshBestSplitPopups() {
  NewBestSplit = false;
  RefreshDockableForms(DataChange::BestSplit, [this](const QString& text) { setWindowTitle(text); });
}

void TfrmMain::RefreshCrossingPopups(int32_t) {
  RefreshDockableForms(DataChange::Crossings, [this](const QString& text) { setWindowTitle(text); });
  // Worked out after the refresh, so windows that read LastCarSlot while refreshing still meet the
  // earlier value.
  LiveSessionInfo.LastCarSlot = FindLastCarOnLap();
}

void TfrmMain::UndockAll(QObject*) {
  // Collected first, so that no window is undocked while DockableForms() is still being walked.
  QList<TDockableForm*> docked;
  for (TDockableForm* form : DockableForms()) {
    if (form->Docked()) docked.append(form);
  }
  for (TDockableForm* form : docked) form->Undock();
}

// Replaces the whole set instead of topping it up: a count of 3 gives slots 0, 1 and 2 whatever
// was open before, and 0 leaves none.
void TfrmMain::RecreateGraphWindows(int32_t count) {
  FreeAll(GraphWindows);
  for (int32_t slot = 0; slot < count; ++slot) GraphWindows.append(CreateGraphWindow(this, slot));
}

// Besides counting, this renumbers the maps, so it must run before the windows are saved.
// Scoreboards and clocks count only while visible, by the same test that SaveExtraWindowSettings
// uses; the two must agree, or the counts and the saved sections would differ.
TfrmMain::SavedWindowCounts TfrmMain::CountSavedWindows() {
  SavedWindowCounts counts;
  // The extra maps are numbered again, open ones first, before any is saved under its name.
  counts.Maps = RenumberMapWindows();
  for (const QPointer<TF7>& scoreboard : TimingWindows)
    if (scoreboard && scoreboard->Visible()) ++counts.TimingWindows;
  for (const QPointer<TfrmCustomWindow>& clock : CustomWindows)
    if (clock && clock->Visible()) ++counts.Clocks;
  // Counts slots, emptied ones included. With three slots and the middle one gone the count is 3,
  // so RecreateGraphWindows(3) still reaches slot 2 and its section.
  counts.Graphs = static_cast<int32_t>(GraphWindows.size());
  return counts;
}

// The class alone does not decide, as single windows share it: Forms.F7 is a TF7 and BestLapMap a
// TfrmCarTracker, yet both are held outside the numbered lists. A failed cast gives null and drops
// out before contains() is asked.
bool TfrmMain::IsExtraWindow(TDockableForm* form) const {
  auto* scoreboard = qobject_cast<TF7*>(form);
  auto* clock = qobject_cast<TfrmCustomWindow*>(form);
  auto* map = qobject_cast<TfrmCarTracker*>(form);
  auto* graph = qobject_cast<TfrmGraphAnalysis*>(form);
  return (scoreboard && TimingWindows.contains(scoreboard)) || (clock && CustomWindows.contains(clock)) ||
         (map && MapWindows.contains(map)) || (graph && GraphWindows.contains(graph));
}

// Writes in two passes: the windows named in the table, then the other dockable windows. progress
// may be null, in which case the same saving happens without captions.
void TfrmMain::SaveSingleWindowSettings(IniFile& ini, SettingsSaveProgress* progress) {
  // The windows whose saving the caption reports, in this order; the first six end their caption with
  // a full stop.
  const std::pair<const char*, TDockableForm*> reported[] = {{"Primary Map", frmCarTracker},
                                                             {"BestLap Map", BestLapMap},
                                                             {"BestSplits Map", BestSplitsMap},
                                                             {"BestRollingLap Map", BestRollingLapMap},
                                                             {"Graph Analysis", Forms.frmGraphAnalysis},
                                                             {"Pit Stop Analysis", Forms.frmPitStopAnalysis},
                                                             {"Scoreboard", Forms.F7},
                                                             {"LapChart", Forms.frmLapChart},
                                                             {"RunningOrder", Forms.frmRunningOrder}};
  QList<TDockableForm*> saved;
  for (size_t i = 0; i < std::size(reported); ++i) {
    TDockableForm* form = reported[i].second;
    if (!form) continue;
    const auto save = [&ini, form] { form->SaveSettings(&ini, {}); };
    if (progress) {
      // Indexes 0 to 5 run from "Primary Map" to "Pit Stop Analysis"; a new row above "Scoreboard"
      // shifts this limit.
      progress->Step(reported[i].first, save, i < 6);
    } else {
      save();
    }
    saved.append(form);
  }
  for (TDockableForm* form : DockableForms()) {
    // Skips what the first pass wrote, and the numbered extras, which are left to
    // SaveExtraWindowSettings.
    if (!saved.contains(form) && !IsExtraWindow(form)) form->SaveSettings(&ini, {});
  }
}

void TfrmMain::SaveExtraWindowSettings(IniFile& ini, SettingsSaveProgress* progress) {
  const auto step = [progress](const char* name, const std::function<void()>& save, bool reportEnd) {
    if (!progress) return save();
    progress->Before(name);
    save();
    if (reportEnd) progress->After(name);
  };
  // The open extra scoreboards and clocks are numbered again in order, so that a restart opens them
  // all and no hidden one is kept; the extra graph windows count by their slots, so that each comes
  // back under its own "Graph_" section.
  step(
      "TimingWindows",
      [this, &ini] {
        int32_t number = 0;
        for (const QPointer<TF7>& scoreboard : TimingWindows) {
          if (!scoreboard || !scoreboard->Visible()) continue;
          // The new number is lent for the save only. If TimingWindow_0 is hidden while 1 and 2
          // are open, those two are written as TimingWindow_0 and TimingWindow_1, then get their
          // own sections back, so the open windows keep their identity.
          const QString own = scoreboard->Section;
          scoreboard->Section = "TimingWindow_" + QString::number(number++);
          scoreboard->SaveSettings(&ini, {});
          scoreboard->Section = own;
        }
        number = 0;
        for (const QPointer<TfrmCustomWindow>& clock : CustomWindows) {
          if (!clock || !clock->Visible()) continue;
          // Counted from 0 separately from the scoreboards; unlike their Section, the tag is not
          // put back, so the clock keeps the new number.
          clock->SetTag(number++);
          clock->SaveSettings(&ini, {});
        }
      },
      true);
  // The maps are saved as they are numbered now, which relies on CountSavedWindows having run
  // beforehand.
  step(
      "Maps", [&ini] { SaveAll(MapWindows, ini); }, true);
  step(
      "Graphs", [&ini] { SaveAll(GraphWindows, ini); }, false);
}

// Counting comes first for the sake of the map renumbering. The counts are returned, not written
// here; ReloadWindowSettings reads its window counts from the "Application" section.
TfrmMain::SavedWindowCounts TfrmMain::SaveWindowSettings(IniFile& ini) {
  const SavedWindowCounts counts = CountSavedWindows();
  SaveSingleWindowSettings(ini, nullptr);
  SaveExtraWindowSettings(ini, nullptr);
  return counts;
}

// A report whose window is missing is passed as null, grid included, so that no grid is read
// through a null window.
void TfrmMain::ConnectQuickPrint() {
  TfrmQuickPrint* dialog = Forms.frmQuickPrint;
  if (!dialog) return;
  dialog->SetReport(QuickPrintReport::F4, Forms.F4, Forms.F4 ? Forms.F4->sgdResults : nullptr);
  dialog->SetReport(QuickPrintReport::F1, Forms.F1, Forms.F1 ? Forms.F1->sgdResults : nullptr);
  dialog->SetReport(QuickPrintReport::F2, Forms.F2, Forms.F2 ? Forms.F2->sgdResults : nullptr);
  dialog->SetReport(QuickPrintReport::F3, Forms.F3, Forms.F3 ? Forms.F3->sgdResults : nullptr);
  // With create false, a comparison map not made yet comes back as null. With create true it is
  // made through the command's own method but with no sender, so a floating map takes its saved
  // "Visible" state instead of toggling.
  dialog->Maps.Window = [this](QuickPrintMap map, bool create) -> QWidget* {
    switch (map) {
      case QuickPrintMap::BestLap:
        if (!BestLapMap && create) ShowBestLapMap(nullptr);
        return BestLapMap;
      case QuickPrintMap::BestSplits:
        if (!BestSplitsMap && create) ShowFastestSplitsMap(nullptr);
        return BestSplitsMap;
      // This case leaves the switch and gets the primary map, which is not created on demand, so
      // the result may be null.
      case QuickPrintMap::Track:
        break;
    }
    return frmCarTracker;
  };
  dialog->Maps.PrintMap = [](QWidget& window, QPainter& painter, QPagedPaintDevice&, const QRect& area) {
    auto* map = qobject_cast<TfrmCarTracker*>(&window);
    // A window that is not a map draws nothing and hands back the top of its area, so an area that
    // starts at y = 120 gives 120.
    return map ? map->PrintMap(painter, area.x(), area.y(), area.width(), area.height()) : area.y();
  };
}

// The windows are made first and given their settings last: the closing loop reaches only windows
// that already exist, so anything to be restored must be created above it.
void TfrmMain::ReloadWindowSettings(const IniFile& ini) {
  ConnectQuickPrint();
  if (Forms.frmSetup) Forms.frmSetup->FormCreate(this);
  if (Forms.frmQuickPrint) Forms.frmQuickPrint->FormCreate(&ini);
  if (TfrmExcelInterface* excel = Forms.frmExcelInterface) {
    excel->FormCreate();
    excel->setVisible(ini.ReadBool(excel->objectName(), "Visible", false));
  }
  RestoreMapWindows();
  // The windows made on first use come back at start when they were open.
  const std::pair<const char*, QWidget* (*)()> firstUse[] = {{"frmPitWindows", PitWindows},
                                                             {"frmDriveTimesReport", DriveTimes},
                                                             {"frmStintReport", StintReport},
                                                             {"frmPitLaneMonitor", PitLaneMonitor}};
  // Either key is enough. With neither set, or no section at all, both read as false and the
  // window waits for its first use.
  for (const auto& [section, create] : firstUse) {
    if (ini.ReadBool(section, "Visible", false) || ini.ReadBool(section, "Docked", false)) create();
  }
  RecreateGraphWindows(TemplateWindowCount(ini, "Application", "Graphs"));
  // The old scoreboards go first, so a file with fewer leaves none behind. A count of 2 makes
  // numbers 0 and 1, whose sections NumberedTimingWindow sets to TimingWindow_0 and
  // TimingWindow_1.
  FreeAll(TimingWindows);
  const int32_t scoreboards = TemplateWindowCount(ini, "Application", "TimingWindows");
  for (int32_t n = 0; n < scoreboards; ++n) NumberedTimingWindow(n).setFont(sgdSessionResults->font());
  // The pit stop analysis and the line chart are made on first use: a saved open one is made again here.
  const auto savedOpen = [&ini](const QString& section) {
    return ini.ReadBool(section, "Visible", false) || ini.ReadBool(section, "Docked", false);
  };
  if (savedOpen(QStringLiteral("frmPitStopAnalysis"))) PitStopAnalysis();
  if (savedOpen(QStringLiteral("frmLineChart"))) LineChartWindow();
  if (savedOpen(QStringLiteral("frmTimeLineAudit"))) TimeLineAuditWindow();
  for (TDockableForm* form : DockableForms()) {
    // Settings come first because loading can dock a window, and the test below must see the
    // outcome.
    form->LoadSettings(&ini, {});
    // A floating pop-up opens when it was open; a docked one is shown on its tab already.
    if (!form->Docked()) form->setVisible(ini.ReadBool(form->SettingsSection(), "Visible", false));
  }
}

}  // namespace tarvik
