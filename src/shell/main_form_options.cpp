// The main window's option items: about fifty check items of the Options and Layout menus, the menu
// bar and the two grid pop-up menus share one click handler, toggleMenuItem, which copies every option
// into the globals the rest of the program reads, applies the layout switches and refreshes the
// grids and pop-ups. With no sender it applies every option at once (start-up, class selection).
#include <QApplication>
#include <QFontMetrics>

#include "feed/kastrow.h"
#include "grids/live_sections_grid.h"
#include "grids/results_row_builder.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "model/inactive_cars.h"
#include "model/lap_deltas.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/pit_windows.h"
#include "platform/dialogs.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

bool IsChecked(const QAction* item) { return item && item->isChecked(); }

// Every item whose click runs toggleMenuItem; the class items of the "Classes" sub-menus connect
// themselves when they are made.
const char* const kOptionItems[] = {
    // Options menu.
    "mnuShowMinutes", "mnuCarColorRows", "mnuUseAlternateSectionNames", "mnuDeltaPercentage",
    "mnuSectionRankByPercent", "mnuExcludeOtherClasses", "mnuMetric", "mnuTimeDistanceRace",
    "mnuDistanceRace", "mnuTimedRace", "mnuUseIndividualMaxLaps", "mnuCombineQ", "mnuTowFilter",
    "mnuHideInactive", "mnuUpdateLineChart", "mnuIgnoreXElapsedTIme", "mnuSessionTime", "mnuLogTelemetry",
    "mnuTelemetry",
    // Layout menu and menu bar.
    "mnuAutoTemplate", "mnuHideAnnouncements", "mnuDisableDocking",
    // Results grid pop-up.
    "mnuGridborders", "mnuShadeRows", "mnuHeatMap", "mnuSortScoreboard", "mnuSortbyQRank", "mnuSortByNTR",
    "mnuFullName", "mnuResultsShowAsSpeed", "mnuLiveGapOnTrack", "mnuIncludeTowCar", "mnuFlipwithTrackMap",
    "mnuSortColumnTitles",
    // Live sections pop-up.
    "mnuSnTn", "mnuIn", "mnuLn", "mnuPn", "mnuSpeedSections", "mnuCustomSections", "mnuBasicFieldsOnly",
    "mnuResetonNewSession", "mnuShowAllLiveSections", "mnuLiveSectionsExcludeOtherClasses", "mnuAllAsSpeed",
    "mnuHideDeltas", "mnuOnlyDeltas", "mnuClearSectionsonNewLap", "mnuHideSections",
    "mnuLiveSectionsByTrackPosition", "mnuLiveSectionsbyProjRank", "mnuUseProjTimeForP1",
    "mnuIncludeProjTimes", "mnuVsBS", "mnuVsBL", "mnuVsP1", "mnuVsCarBestSplits", "mnuvsCarBestLap"};

const char* const kTemplateItems[] = {"mnuRaceOval",     "mnuRaceRoad",       "mnuPracticeOval",
                                      "mnuPracticeRoad", "mnuQualifyingOval", "mnuQualifyingRoad"};

// The items whose click also sizes the live sections columns again.
const char* const kLiveSectionsSizingItems[] = {
    "mnuHideDeltas",     "mnuOnlyDeltas",      "mnuSnTn",     "mnuLn", "mnuIn", "mnuPn", "mnuSpeedSections",
    "mnuCustomSections", "mnuBasicFieldsOnly", "mnuTelemetry"};

}  // namespace

// Runs after the menus are built, and once: the items are looked up by name, and a second call
// would connect every handler twice, so that one click ran it two times.
void TfrmMain::InstallOptionItems() {
  for (const char* name : kOptionItems) {
    QAction* item = Item(name);
    if (!item) continue;
    item->setCheckable(true);
    // The triggered signal fires for user clicks and shortcuts but not for setChecked, so
    // toggleMenuItem can change other check marks without calling itself again.
    connect(item, &QAction::triggered, this, [this, item] { toggleMenuItem(item); });
  }
  connect(Item("mnuResultsFont"), &QAction::triggered, this, [this] { setFont(Item("mnuResultsFont")); });
}

// The plain copies run on every call, while the steps behind is() run only for a click on that
// very item. A call without a sender therefore sets all the globals without prompting for a car,
// zeroing the lap totals or calling HideInactiveCars.
void TfrmMain::toggleMenuItem(QObject* sender) {
  // The null test matters: without it a missing item would equal a missing sender, and the
  // click-only steps would run at start-up.
  const auto is = [this, sender](const char* name) { return sender != nullptr && sender == Item(name); };
  if (is("mnuAutoTemplate")) {
    for (const char* name : kTemplateItems) Item(name)->setChecked(false);
  }
  // Asked before anything is rebuilt, so the columns and pop-ups refreshed further down already
  // meet the new CompareCarNumber.
  if (is("mnuVsCarBestSplits") || is("mnuvsCarBestLap")) AskCompareCar(static_cast<QAction*>(sender));
  LiveSessionInfo.CombineQ = IsChecked(Item("mnuCombineQ"));
  if (!SaveClassMenuStates())
    AddAnnouncement(lstAnnouncements, "Class selection not saved to " + DataFolder + "ClassMenus.ini");
  UseAlternateSectionNames = IsChecked(Item("mnuUseAlternateSectionNames"));
  SectionRankByPercent = IsChecked(Item("mnuSectionRankByPercent"));
  LiveSessionInfo.Metric = IsChecked(Item("mnuMetric"));
  ExcludeOtherClasses = IsChecked(Item("mnuExcludeOtherClasses"));
  UseIndividualMaxLaps = IsChecked(Item("mnuUseIndividualMaxLaps"));
  if (is("mnuUseIndividualMaxLaps")) UpdatePitWindows();

  ApplyResultsOptions();
  SetDefaultResultsColumns(sender);
  BuildLiveSectionsColumns(sender);
  UpdateDisplays();

  ApplyDockingLock();
  lstAnnouncements->setVisible(!IsChecked(Item("mnuHideAnnouncements")));
  FlipTrackMap(IsChecked(Item("mnuFlipwithTrackMap")));
  // Only the click itself zeroes the totals; the handler also runs for every other option, and
  // those passes must leave the lap count of a running race alone.
  if (is("mnuDistanceRace") || is("mnuTimeDistanceRace")) {
    LiveSessionInfo.TotalLaps = 0;
    LastTotalLaps = 0;
  }
  ShowMinutes = IsChecked(Item("mnuShowMinutes"));
  TowFilter = IsChecked(Item("mnuTowFilter"));
  HideInactive = IsChecked(Item("mnuHideInactive"));
  if (frmCarTracker && frmCarTracker->mnuHideInactive)
    frmCarTracker->mnuHideInactive->setChecked(HideInactive);
  if (HideInactive && is("mnuHideInactive")) HideInactiveCars();
  ApplyTeamCarList(false);
  DeltaPercentage = IsChecked(Item("mnuDeltaPercentage"));

  // The two delta options exclude each other, and the clicked one wins. With "Only" on, checking
  // "Hide" clears "Only" first, so the next line has nothing to undo; with "Hide" on, checking
  // "Only" skips this line and the next clears "Hide". If both arrive checked without a click,
  // "Only" stays.
  if (is("mnuHideDeltas") && IsChecked(Item("mnuHideDeltas"))) Item("mnuOnlyDeltas")->setChecked(false);
  if (IsChecked(Item("mnuOnlyDeltas"))) Item("mnuHideDeltas")->setChecked(false);
  for (const char* name : kLiveSectionsSizingItems) {
    if (is(name)) LiveSectionsColumnSizes(sender);
  }
  sgdSessionStatus->SetCell(1, 0, IsChecked(Item("mnuSessionTime")) ? "Session" : "Elapsed");

  // Laps are validated and the best sections worked out before the pop-ups are rebuilt, so that
  // they show the outcome of the new options. The three refreshes also lower NewBestLap,
  // NewBestSplit and LapCompleted.
  ValidateLaps();
  UpdateBestSections();
  RefreshBestLapPopups();
  RefreshBestSplitPopups();
  RefreshLapPopups();
  // The settings dialog mirrors many of these items in its own boxes.
  if (Forms.frmSetup && Forms.frmSetup->isVisible()) Forms.frmSetup->RefreshSettings();
  if (is("mnuSortColumnTitles")) FillFieldList();
  // Each pass ends telemetry logging and hides its item, whatever check mark it came with, so this
  // option cannot be left on.
  LogTelemetry = false;
  Item("mnuLogTelemetry")->setChecked(false);
  Item("mnuLogTelemetry")->setVisible(false);
  if (FeedDecoder) FeedDecoder->useSorvikXTimes = !IsChecked(Item("mnuIgnoreXElapsedTIme"));
}

void TfrmMain::AskCompareCar(QAction* item) {
  if (CompareCarNumber.isEmpty()) CompareCarNumber = TeamCar.Number;
  CompareCarNumber =
      InputBox("Compare vs Specific Car", "Enter Car to compare with", CompareCarNumber).trimmed();
  // The click has already flipped the check mark; setting it on again lets a second click on a
  // checked item ask for another car instead of switching the comparison off.
  item->setChecked(true);
}

void TfrmMain::FlipTrackMap(bool right) {
  const int mapIndex = right ? 1 : 0;
  // toggleMenuItem calls this on every pass, so a map already in place must return here; otherwise
  // each click would reverse the pane sizes.
  if (splSessionResults->indexOf(pnlTrackMap) == mapIndex) return;
  // Read before the move, because inserting rearranges the splitter. Each of the two panes keeps
  // its own width: with the map on the left, 300 and 900 become 900 and 300, and the map arrives
  // at index 1 with its 300.
  QList<int> sizes = splSessionResults->sizes();
  std::reverse(sizes.begin(), sizes.end());
  splSessionResults->insertWidget(mapIndex, pnlTrackMap);
  // The results take the room the window gains, wherever the map stands.
  splSessionResults->setStretchFactor(mapIndex, 0);
  splSessionResults->setStretchFactor(1 - mapIndex, 1);
  splSessionResults->setSizes(sizes);
}

void TfrmMain::FillFieldList() {
  QStringList codes = AvailableResultsFields();
  if (IsChecked(Item("mnuSortColumnTitles"))) codes.sort();
  cbxFieldList->clear();
  cbxFieldList->addItems(codes);
}

void TfrmMain::setFont(QObject*) {
  const std::optional<QFont> font = AppDialogs().ChooseFont(pnlSessionResults->font());
  if (!font) return;
  ApplyResultsFont(*font);
}

// The row height is the font's line height, so a font of height 17 gives rows of 17 pixels. Column
// sizes come last, once the grids carry the new font.
void TfrmMain::ApplyResultsFont(const QFont& font) {
  pnlSessionResults->setFont(font);
  sgdSessionResults->setFont(font);
  sgdSessionResults->SetDefaultRowHeight(QFontMetrics(font).height());
  sgdSessionStatus->setFont(font);
  sgdSessionStatus->SetDefaultRowHeight(QFontMetrics(font).height());
  SessionResultsColumnSizes(nullptr);
}

}  // namespace tarvik
