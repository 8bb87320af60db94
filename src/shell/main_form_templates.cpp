// The main window's layout templates: the Layout menu, the reader that applies a template (the
// settings file's own layout at start, one of the six session templates, or a file the user picks)
// and the writer that saves one. A template decides which pop-ups are open and how many extra
// scoreboards, clocks, maps and graphs exist: every load frees the extra windows and makes as many
// as the file lists.
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>

#include "common/bounded_reads.h"
#include "common/install_location.h"
#include "common/widgets/dock_host_form.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/form_layout.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/lap_chart_form.h"
#include "graphs/lap_chart_graph_form.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "model/car_side_files.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/flag_times_form.h"
#include "scoreboard/linear_map_form.h"
#include "scoreboard/time_line_audit_form.h"
#include "shell/layout_template.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/widget_font.h"
#include "strategy/driver_performance_form.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/post_pit_car_form.h"
#include "strategy/running_order_form.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/legend_form.h"

namespace tarvik {

namespace {

// A menu item that does not exist counts as unchecked, so callers can pass the result of Item()
// directly.
bool IsChecked(const QAction* item) { return item && item->isChecked(); }

// Label and pattern alternate between the bars. The load and save dialogs share this text.
const char kTemplateFilter[] = "Templates|*.ini|All Files|*.*";

// A pop-up's flag in a template: Visible, or Docked when it is not visible.
bool TemplateFlag(const IniFile& ini, const QWidget& window) {
  // The window's object name is its section in the file, so renaming the object cuts it off from
  // the templates already saved.
  const QString section = window.objectName();
  return ini.ReadBool(section, QStringLiteral("Visible"), false) ||
         ini.ReadBool(section, QStringLiteral("Docked"), false);
}

// Hides the windows and frees them once control is back in the event loop: a template can be loaded
// by the input dispatcher in the middle of a drain, with one of these windows' refreshes on the stack.
template <typename Form>
void ReleaseAll(QList<QPointer<Form>>& windows) {
  // A QPointer turns null when its window is destroyed elsewhere, and the clock list can have
  // unused slots, so null entries are skipped.
  for (const QPointer<Form>& window : windows) {
    if (!window) continue;
    window->hide();
    if (window->Docked()) window->LeaveTab();
    window->deleteLater();
  }
  // The list is emptied at once although the old windows live on until the event loop runs;
  // LoadTemplate can then fill it with new windows without mixing the two sets.
  windows.clear();
}

TColor ReadColor(const IniFile& ini, const QString& key, TColor fallback) {
  // Colours are kept as signed 32-bit decimal numbers, the same cast WriteTemplateKeys uses:
  // 0x00A5FF is stored as 42495.
  return static_cast<TColor>(ini.ReadInteger(QStringLiteral("Colors"), key, static_cast<int32_t>(fallback)));
}

// A pop-up the template opens or closes through its menu command: `toggle` runs when the template's
// flag differs from the window's visibility, then the window reads its section when `load` says so.
struct TemplatePopUp {
  TDockableForm* window;
  // Takes a docked window out of its tab before the toggle closes it.
  bool undockFirst;
  // Expected to flip the window's visibility; OpenTemplatePopUp asks for the visibility again
  // afterwards.
  std::function<void()> toggle;
  // Reads its settings after the toggle: always (the analyses) or only when now visible.
  bool loadAlways;
};

}  // namespace

void TfrmMain::BuildLayoutMenu(QMenu* layout) {
  QAction* load = AddItem(layout, "mnuLoadTemplate", "Load");
  load->setToolTip("Load Layout");
  connect(load, &QAction::triggered, this, [this, load] { LoadTemplate(load); });
  QAction* save = AddItem(layout, "mnuSaveTemplate", "Save");
  save->setToolTip("Save Layout");
  connect(save, &QAction::triggered, this, [this, save] { SaveTemplate(save); });
  QAction* automatic = AddItem(layout, "mnuAutoTemplate", "Auto", true);
  automatic->setToolTip("Auto select Layout from below");
  automatic->setChecked(true);
  layout->addSeparator();
  auto* templates = new QActionGroup(this);
  // At most one session template is checked, and none may be. Clicking the checked one unchecks
  // it, which TemplateToLoad and LoadTemplate both have to reckon with.
  templates->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"mnuRaceOval", "Race Oval"},
           {"mnuRaceRoad", "Race Road"},
           {"mnuPracticeOval", "Practice Oval"},
           {"mnuPracticeRoad", "Practice Road"},
           {"mnuQualifyingOval", "Qualifying Oval"},
           {"mnuQualifyingRoad", "Qualifying Road"},
       }) {
    QAction* item = AddItem(layout, name, caption, true);
    templates->addAction(item);
    // Connected to triggered, which setChecked does not emit, so LoadTemplate can check the item
    // without starting a second load.
    connect(item, &QAction::triggered, this, [this, item] { LoadTemplate(item); });
  }
  layout->addSeparator();
  mnuDarkTheme = AddItem(layout, "mnuDarkTheme", "Dark Theme", true);
  mnuDarkTheme->setChecked(true);
  connect(mnuDarkTheme, &QAction::triggered, this, [this] { toggleDarkTheme(mnuDarkTheme); });
  AddItem(layout, "mnuHideAnnouncements", "Hide Announcements", true);
  layout->addSeparator();
  BuildSettingsCommands(layout);
  AddItem(layout, "mnuOpenAllPopups", "Open all popups");
}

// Chooses the file by sender: the window itself means the settings file, a menu item other than
// Load means that item's own template, and Load or a sender that is not an action asks the user.
QString TfrmMain::TemplateToLoad(QObject* sender) {
  if (sender == this) return SettingsFile();
  auto* item = qobject_cast<QAction*>(sender);
  QString fileName = item ? TemplateFileName(AppFileName, item->objectName()) : QString();
  // Picking a session template also sets the run type, but only if the click left the item
  // checked. Clicking Race Oval a second time unchecks it: the template is loaded again and the
  // run type stays as it is.
  if (const LayoutTemplateItem* session = item ? FindLayoutTemplateItem(item->objectName()) : nullptr;
      session && item->isChecked()) {
    LiveSessionInfo.RunType = QString::fromLatin1(session->runType);
  }
  if (item && item != Item("mnuLoadTemplate")) return fileName;
  return AppDialogs().OpenFileName(
      {"Display Template", kTemplateFilter, DataFolder, QFileInfo(fileName).fileName(), ".ini"});
}

// Settles the file first, frees the old extra windows, then applies values and columns before
// opening windows. Scoreboards take the results grid's font when they open, so the looks have to
// be applied by then.
void TfrmMain::LoadTemplate(QObject* sender) {
  const QString chosen = TemplateToLoad(sender);
  // An empty name, as from a cancelled dialog, ends the load before any window is freed or setting
  // changed.
  if (chosen.isEmpty()) return;
  // A template that has not been saved yet has no file, so the settings file's layout is used in
  // its place.
  const IniFile ini(QFileInfo::exists(chosen) ? chosen : SettingsFile());
  AddAnnouncement(lstAnnouncements, "Loading Template " + ini.FileName() + ".");
  ReleaseAll(TimingWindows);
  ReleaseAll(CustomWindows);
  ReleaseAll(MapWindows);
  ReleaseAll(GraphWindows);
  // Fonts and colours are read only at start, when the window passes itself as sender. Switching
  // between session templates later leaves them alone.
  if (sender == this) ApplyTemplateLooks(ini);
  auto* item = qobject_cast<QAction*>(sender);
  // Checks the item again if the click had just unchecked it, so the menu shows the template in
  // use. SaveTemplate picks its file name from this mark.
  if (item && item != Item("mnuLoadTemplate")) item->setChecked(true);
  Item("mnuDisableDocking")->setChecked(true);

  sgdSessionResults->RowSpace =
      ReadBoundedInteger(ini, "Application", "RowSpace", -2, -kMostRowSpace, kMostRowSpace);
  // The fallbacks differ: a missing HoldTime or TowThreshold keeps the present value, while
  // LTRThreshold and DiffThreshold return to fixed defaults.
  HoldTime = ini.ReadFloat("SessionResults", "HoldTime", HoldTime);
  LTRThreshold = ini.ReadFloat("SessionResults", "LTRThreshold", 0.1);
  TowThreshold = ini.ReadInteger("SessionResults", "TowThreshold", TowThreshold);
  DiffThreshold = ini.ReadFloat("SessionResults", "DiffThreshold", 1.05);
  // These two filters follow the menu rather than the file, and the car tracker's own menu item is
  // brought into line with the second.
  TowFilter = IsChecked(Item("mnuTowFilter"));
  HideInactive = IsChecked(Item("mnuHideInactive"));
  if (frmCarTracker && frmCarTracker->mnuHideInactive)
    frmCarTracker->mnuHideInactive->setChecked(HideInactive);
  sgdSessionStatus->setFont(pnlSessionResults->font());
  // Writes the header row afresh. The second caption depends on the menu switch, so a loaded
  // template shows Session or Elapsed to match it.
  const QStringList statusHeaders = {
      "Time", IsChecked(Item("mnuSessionTime")) ? "Session" : "Elapsed", "To Go", "Green", "Yellow", "Red"};
  for (int col = 0; col < statusHeaders.size(); ++col) sgdSessionStatus->SetCell(col, 0, statusHeaders[col]);
  SetPanelSizes(ini.ReadInteger("Layout", "TopHeight", pnlTop->height()),
                ini.ReadInteger("Layout", "MapWidth", pnlTrackMap->width()));
  // The default columns go in first; ReadTemplateColumns then replaces them when the file lists
  // its own.
  SetDefaultResultsColumns(sender);
  SessionResultsColumnSizes(nullptr);
  ReadTemplateColumns(ini);
  OpenTemplatePopUps(ini);
  OpenTemplateWindows(ini);
  const PointsSettings points = ReadPointsFile(DataFolder + "Points.txt");
  PointsTable = points.Table;
  PointsLapLed = points.LapLed;
  PointsMostLed = points.MostLed;
  pgMaster->setCurrentWidget(tabDefault);
  if (TfrmDockHost* host = Forms.frmDockHost) {
    // The dock host stays open only if one of its pages is visible after the pop-ups have been
    // opened and closed. With no pages the loop does not run and the host is hidden.
    bool anyShown = false;
    for (int page = 0; page < host->pgPageControl->count(); ++page)
      anyShown = anyShown || host->pgPageControl->widget(page)->isVisible();
    host->setVisible(anyShown);
  }
  AddAnnouncement(lstAnnouncements, "Template " + ini.FileName() + " loaded.");
}

void TfrmMain::ApplyTemplateLooks(const IniFile& ini) {
  // The results font falls back to the panel's current one, and the live sections font falls back
  // to the results font just read, so a file with only the first changes both.
  const FontSettings results =
      ReadFontSettings(ini, "Application", WidgetFont(*pnlSessionResults, QPalette::WindowText));
  ApplyResultsFont(FontFromSettings(pnlSessionResults->font(), results));
  const QFont live =
      FontFromSettings(sgdLiveSections->font(), ReadFontSettings(ini, "LiveSections", results));
  sgdLiveSections->setFont(live);
  sgdFastestSplits->setFont(live);
  sgdFastestSplits->SetDefaultRowHeight(QFontMetrics(live).height());
  LiveSectionsColumnSizes(this);
  TeamCarColor = ReadColor(ini, "TeamCar", TeamCarColor);
  HighlightColor = ReadColor(ini, "Highlight", 0x00A5FF);
  TitleColor = ReadColor(ini, "Title", 0xC0C0C0);
  FlashColor = ReadColor(ini, "Flash", 0x0000FF);
  LappedCarColor = ReadColor(ini, "LappedCar", 0xC0C0C0);
  ShadedColor = ReadColor(ini, "Shaded", 0xC0C0C0);
  // The key is spelled as WriteTemplateKeys writes it, and AlertTheshold likewise. Reader and
  // writer must change together or saved thresholds are no longer found.
  LiveSessionInfo.WarningThreshold = ini.ReadInteger("PitStops", "WarningTheshold", 32);
  LiveSessionInfo.AlertThreshold = ini.ReadInteger("PitStops", "AlertTheshold", 34);
  WarnColor = ReadColor(ini, "Warn", WarnColor);
  AlertColor = ReadColor(ini, "Alert", AlertColor);
  // At least 1, so a 0 or a negative number in the file becomes 1.
  RowsToShade = std::max(1, ini.ReadInteger("Layout", "RowsToShade", 1));
  // The default scales with the session's TimeFactor: a factor of 1 gives 120000 here and 180000
  // below, a factor of 10 gives 1200000 and 1800000.
  MaxLapTime = ini.ReadInteger("SessionResults", "MaxLapTime", LiveSessionInfo.TimeFactor * 120000);
  MaxTrackTime = ini.ReadInteger("SessionResults", "MaxTrackTime", LiveSessionInfo.TimeFactor * 180000);
}

void TfrmMain::ReadTemplateColumns(const IniFile& ini) {
  // No value means the template has no usable results columns, and the defaults are set instead.
  // The current columns are passed in for the reader to work from.
  if (const std::optional<GridColumnSet> results =
          TemplateResultsColumns(ini, ColumnsOf(*sgdSessionResults))) {
    SetColumns(*sgdSessionResults, *results);
    sgdSessionResults->WidenDefaultColumns();
    // The position of the Nr column is remembered, so it must be looked up again whenever the
    // column set is replaced.
    NrColumn = results->Find("Nr");
  } else {
    SetDefaultResultsColumns(qApp);
  }
  LiveSectionDigits = ReadDigits(ini, "LiveSections", LiveSectionDigits);
  ReportDigits = ReadDigits(ini, "Reports", ReportDigits);
  PitStopDigits = ReadDigits(ini, "PitStops", PitStopDigits);
  MinimumPitTime = ini.ReadInteger("PitStops", "MinimumTime", MinimumPitTime);
  MinimumRequiredPitTime = ini.ReadInteger("PitStops", "MinimumRequiredTime", MinimumRequiredPitTime);
  PitBoxToPitOutTime = ini.ReadInteger("PitStops", "PitBoxToPitOutTime", PitBoxToPitOutTime);
  ApplyLiveSectionsColumns(TemplateLiveSectionsColumns(ini, LiveSectionsColumnSet()));
  AlignFastestSplitsColumns();
}

void TfrmMain::OpenTemplatePopUps(const IniFile& ini) {
  // Builds a toggle that looks its menu item up only when it runs. The name is captured as a
  // pointer, which is sound because the callers pass string literals.
  const auto command = [this](const char* name) { return [this, name] { togglePopUps(Item(name)); }; };
  const TemplatePopUp popUps[] = {
      {Forms.F1, false, command("mnuFastestSplits"), true},
      {Forms.F2, false, command("mnuTrapSpeeds"), true},
      {Forms.F3, false, command("mnuLapTimes"), true},
      {Forms.F4, false, command("mnuFastestLaps"), true},
      {Forms.frmFlagTimes, true, command("mnuFlagTimes"), false},
      {Forms.frmLapChartGraph, true, [this] { mnuLapGraphClick(Item("mnuLapGraph")); }, false},
      {Forms.frmLapChart, true, command("mnuLapChart"), false},
      {Forms.frmDriverPerformance, true, command("mnuDriverPerformanceReport"), false},
  };
  for (const TemplatePopUp& popUp : popUps)
    OpenTemplatePopUp(ini, popUp.window, popUp.undockFirst, popUp.toggle, popUp.loadAlways);
  // A template opens the legend and the post-pit car window but never closes them.
  for (QWidget* window : std::initializer_list<QWidget*>{Forms.frmLegend, Forms.frmLapChartGraph}) {
    auto* form = qobject_cast<TDockableForm*>(window);
    // Only a hidden window whose flag is set gets past this test; a visible one is left open
    // whatever the template says.
    if (!form || TemplateFlag(ini, *form) == form->Visible() || form->Visible()) continue;
    TogglePopUpWindow(form);
  }
  if (Forms.frmPostPitCar && TemplateFlag(ini, *Forms.frmPostPitCar)) Forms.frmPostPitCar->show();
  OpenTemplatePopUp(ini, Forms.frmPitStopAnalysis, true, command("mnuPitStopAnalysis"), false);
  OpenTemplatePopUp(ini, Forms.frmTimeLineAudit, true, command("mnuLineAudit"), false);
}

// Brings one pop-up in line with the template. With Visible=0 and Docked=1 the flag is true, so a
// hidden window is toggled open and then reads its section.
void TfrmMain::OpenTemplatePopUp(const IniFile& ini, TDockableForm* window, bool undockFirst,
                                 const std::function<void()>& toggle, bool loadAlways) {
  // A window that already matches its flag is left entirely alone: its settings are not read
  // either, even with loadAlways.
  if (!window || TemplateFlag(ini, *window) == window->Visible()) return;
  // Past the test above, a visible window can only be one the template wants closed, so this
  // undocks on the closing path alone.
  if (undockFirst && window->Visible() && window->Docked()) window->Undock();
  toggle();
  if (loadAlways || window->Visible()) window->LoadSettings(&ini, {});
}

void TfrmMain::OpenTemplateWindows(const IniFile& ini) {
  const int32_t scoreboards = TemplateWindowCount(ini, "Application", "TimingWindows");
  for (int32_t n = 0; n < scoreboards; ++n) {
    // A failure in one scoreboard is caught inside the loop, so it costs neither the other
    // scoreboards nor the clocks, maps and graphs opened after them.
    try {
      TF7& scoreboard = NumberedTimingWindow(n);
      scoreboard.setFont(sgdSessionResults->font());
      scoreboard.show();
      scoreboard.LoadSettings(&ini, {});
    } catch (const std::exception&) {
      // The next scoreboard is still tried.
    }
  }
  const QList<int32_t> clocks = TemplateClockNumbers(ini);
  // LoadTemplate has emptied the list, so the new slots start null. Clocks go in by number: with a
  // count of 3 and clocks 0 and 2, slot 1 stays null. A clock number must be below the count.
  CustomWindows.resize(TemplateWindowCount(ini, "Clock", "Number"));
  for (int32_t j : clocks) {
    auto* clock = new TfrmCustomWindow(this, j);
    CustomWindows[j] = clock;
    clock->show();
    clock->LoadSettings(&ini, {});
  }
  // The map folder is settled first because the search for the map file uses it, and both are set
  // before OpenTemplateMaps has the maps read their settings.
  MapPath = TemplateMapPath(ini, RegistryMapFolder());
  TrackMapFileName = TemplateMapFile(ini, TrackMapFileName, MapPath);
  OpenTemplateMaps(ini);
  if (TfrmRunningOrder* order = Forms.frmRunningOrder; order && TemplateFlag(ini, *order) != order->Visible())
    togglePopUps(Item("mnuRunningOrder"));
  const int32_t graphs = TemplateWindowCount(ini, "Application", "Graphs");
  for (int32_t j = 0; j < graphs; ++j) {
    TfrmGraphAnalysis* graph = CreateGraphWindow(this, j);
    GraphWindows.append(graph);
    graph->show();
    graph->LoadSettings(&ini, {});
  }
  OpenTemplatePopUp(
      ini, Forms.frmLinearMap, true, [this] { togglePopUps(Item("mnuLinearMap")); }, false);
}

// Loads the main map, the extra maps the template counts, and the three comparison maps. Without
// the main map none of them is touched.
void TfrmMain::OpenTemplateMaps(const IniFile& ini) {
  if (!frmCarTracker) return;
  frmCarTracker->LoadSettings(&ini, {});
  const int32_t maps = TemplateWindowCount(ini, "Application", "Maps");
  for (int32_t j = 0; j < maps; ++j) {
    TfrmCarTracker* map = AddMapWindow(this);
    map->LoadSettings(&ini, {});
    // Asked only after the settings are read. A docked map is opened through the pop-up toggle, a
    // free one is simply shown, and the labels are made last from the size the map then has.
    if (map->Docked())
      TogglePopUpWindow(map);
    else
      map->show();
    map->CreateSectionLabels(map->width(), map->height());
  }
  // The table holds the address of each window pointer, not its value, so a map created by its
  // show command is seen through the same entry straight afterwards.
  const std::pair<QPointer<TfrmCarTracker>*, void (TfrmMain::*)(QObject*)> comparisonMaps[] = {
      {&BestLapMap, &TfrmMain::ShowBestLapMap},
      {&BestSplitsMap, &TfrmMain::ShowFastestSplitsMap},
      {&BestRollingLapMap, &TfrmMain::ShowBestRollingLapMap},
  };
  for (const auto& [map, show] : comparisonMaps) {
    // A map that does not exist is made through its command even when the template has it closed,
    // as the next lines need the pointer set. The visibility is corrected below unless the map is
    // docked.
    if (!*map || TemplateFlag(ini, **map) != (*map)->Visible()) (this->*show)(nullptr);
    (*map)->LoadSettings(&ini, {});
    if (!(*map)->Docked()) (*map)->setVisible(TemplateFlag(ini, **map));
  }
}

// A null sender means the program is closing: the layout is saved without asking. Another sender
// gets a file dialog that starts from the same proposed name.
void TfrmMain::SaveTemplate(QObject* sender) {
  QString fileName = SettingsFileToWrite();
  for (const LayoutTemplateItem& item : kLayoutTemplateItems) {
    // The checked session template gives the file name; with none checked it stays the settings
    // file. The menu group allows one checked item at most, so the order of the loop does not
    // matter.
    if (IsChecked(Item(item.name))) fileName = ChangeFileExt(AppFileName, item.ending);
  }
  const bool closing = sender == nullptr;
  if (closing) {
    saveProgramSettings(nullptr);
  } else {
    fileName = WithDefaultExtension(
        AppDialogs().SaveFileName({"Display Template", kTemplateFilter, DataFolder, fileName, ".ini"}),
        ".ini");
    // A cancelled dialog is recognised by an empty name, so WithDefaultExtension has to leave an
    // empty name empty.
    if (fileName.isEmpty()) return;
  }
  IniFile ini(fileName);
  // Fonts are written only on closing, the counterpart of LoadTemplate reading them only at start.
  WriteTemplateKeys(ini, closing);
  setWindowTitle("Saving template");
  const SavedWindowCounts windows = SaveWindowSettings(ini);
  if (Forms.frmPostPitCar)
    WriteFormLayout(*Forms.frmPostPitCar, ini, Forms.frmPostPitCar->objectName(), true);
  // These counts decide how many windows the next load creates, so section and key must stay the
  // same as those read in OpenTemplateWindows and OpenTemplateMaps.
  ini.WriteInteger("Application", "Graphs", windows.Graphs);
  ini.WriteInteger("Application", "TimingWindows", windows.TimingWindows);
  ini.WriteInteger("Clock", "Number", windows.Clocks);
  ini.WriteInteger("Application", "Maps", windows.Maps);
  // If the file cannot be written the user is told why, and the car colours and the closing
  // announcement are skipped.
  if (!ini.UpdateFile()) {
    ShowError("Template not saved to " + fileName + ": " + ini.ErrorString());
    return;
  }
  for (const TCompetitorInfo& car : Competitors) {
    // Entries without a car number are unused and have no colours to save.
    if (!car.Number.isEmpty()) SaveCarColors(car);
  }
  AddAnnouncement(lstAnnouncements, "Template " + fileName + " saved.");
}

void TfrmMain::WriteTemplateKeys(IniFile& ini, bool withFonts) {
  const auto color = [&ini](const char* key, TColor value) {
    ini.WriteInteger("Colors", key, static_cast<int32_t>(value));
  };
  color("TeamCar", TeamCarColor);
  color("Highlight", HighlightColor);
  color("Announcement", AnnouncementColor);
  color("Title", TitleColor);
  color("Flash", FlashColor);
  color("Application", QColorToColor(palette().color(QPalette::Window)));
  ini.WriteInteger("PitStops", "WarningTheshold", LiveSessionInfo.WarningThreshold);
  ini.WriteInteger("PitStops", "AlertTheshold", LiveSessionInfo.AlertThreshold);
  color("Warn", WarnColor);
  color("Alert", AlertColor);
  // Erased before anything is written to it, so columns from a wider grid do not linger: going
  // from 12 to 10 columns would leave ColumnTitle_10 and ColumnTitle_11 behind. A key in this
  // section that is not written again is lost.
  ini.EraseSection("SessionResults");
  ini.WriteFloat("SessionResults", "HoldTime", HoldTime);
  ini.WriteInteger("SessionResults", "MaxLapTime", MaxLapTime);
  // Kept, as the settings writer keeps it: the section is written anew and the value is set by hand.
  ini.WriteInteger("SessionResults", "MaxTrackTime", MaxTrackTime);
  ini.WriteInteger("SessionResults", "LapFactor", LapFactor);
  ini.WriteInteger("Telemetry", "BrakeThreshold", BrakeThreshold);
  ini.WriteInteger("SessionResults", "Digits", ResultsDigits);
  ini.WriteInteger("SessionResults", "TowThreshold", TowThreshold);
  StoreMainLayout(ini);
  // Writes title and width in pairs numbered from 0 in grid order, so the numbers carry the order
  // of the columns.
  const auto columns = [&ini](const char* section, const GridColumnSet& set) {
    for (int col = 0; col < set.Count(); ++col) {
      ini.WriteString(section, "ColumnTitle_" + QString::number(col), set.Headers[col]);
      ini.WriteInteger(section, "ColumnWidth_" + QString::number(col), set.Widths[col]);
    }
  };
  columns("SessionResults", ColumnsOf(*sgdSessionResults));
  ini.EraseSection("LiveSections");
  columns("LiveSections", LiveSectionsColumnSet());
  ini.WriteInteger("LiveSections", "Digits", LiveSectionDigits);
  ini.WriteInteger("Reports", "Digits", ReportDigits);
  ini.WriteInteger("PitStops", "MinimumTime", MinimumPitTime);
  ini.WriteInteger("PitStops", "MinimumRequiredTime", MinimumRequiredPitTime);
  ini.WriteInteger("PitStops", "PitBoxToPitOutTime", PitBoxToPitOutTime);
  ini.WriteInteger("Layout", "TopHeight", pnlTop->height());
  ini.WriteInteger("Layout", "ResultsWidth", pnlSessionResults->width());
  ini.WriteInteger("Layout", "MapWidth", pnlTrackMap->width());
  // The index is -1 when there are no pages; 0 is stored instead.
  ini.WriteInteger("Layout", "MainPageTabIndex", std::max(pgMain->currentIndex(), 0));
  ini.WriteInteger("Layout", "RowsToShade", RowsToShade);
  ini.WriteInteger("QRank", "Lap", QRankLap);
  // The fonts come last, after LiveSections has been erased and refilled, as an earlier write to
  // that section would be wiped.
  if (!withFonts) return;
  WriteFontSettings(ini, "Application", WidgetFont(*pnlSessionResults, QPalette::WindowText));
  WriteFontSettings(ini, "LiveSections", WidgetFont(*sgdLiveSections, QPalette::Text));
}

}  // namespace tarvik
