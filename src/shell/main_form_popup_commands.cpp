// The pop-up commands of the main window with handlers of their own: extra scoreboards, clock
// windows, the best splits and best lap comparison maps, the time cards (also the display tick's
// refresh of the cards whose cars changed), and the announcement banner over the track map.
#include <QFileInfo>
#include <exception>

#include "common/widgets/dockable_form.h"
#include "common/widgets/form_layout.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "reports/time_card_form.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/f7_form.h"
#include "shell/main_form.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// The layout template items and the file each makes a new scoreboard read, in the order they are
// looked at (the last checked one wins).
const std::pair<const char*, const char*> kTemplateFiles[] = {
    {"mnuRaceOval", "_RaceOval.ini"},
    {"mnuPracticeOval", "_PracticeOval.ini"},
    {"mnuQualifyingOval", "_QualifyingOval.ini"},
    {"mnuRaceRoad", "_RaceRoad.ini"},
    {"mnuPracticeRoad", "_PracticeRoad.ini"},
    {"mnuQualifyingRoad", "_QualifyingRoad.ini"},
};

void HideNamed(QObject& form, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto* item = form.findChild<QAction*>(name)) item->setVisible(false);
    if (auto* widget = form.findChild<QWidget*>(name)) widget->hide();
  }
}

// What the comparison map commands set up differently: name, caption, the display type checked, the
// items hidden once created and those hidden on every showing.
struct ComparisonMapSetup {
  const char* name;
  const char* caption;
  QAction* TfrmCarTracker::*displayType;
  std::initializer_list<const char*> hiddenOnCreation;
  std::initializer_list<const char*> hiddenOnShow;
  // The map draws the comparison alone, without the cars; its command shows it (again) rather than
  // toggling it, and a template's call leaves a floating one as it is.
  bool dedicated = false;
};

const ComparisonMapSetup kBestSplitsMap{
    "BestSplits",
    "Best Splits Map - Car #",
    &TfrmCarTracker::mnuDisplayTypeVsBestSplits,
    {"mnuHideAllCars", "mnuDockMap", "txtCarsInPit", "txtLappedCars", "mnuSetCars", "mnuHidePitCars",
     "mnuHideCar", "mnuHideInactive", "mnuUnstickCars", "mnuHighlightCar", "mnuTrackStatus",
     "mnuRefreshInterval", "mnuDisplayType", "mnuCautionSpeed", "mnuSpacing"},
    {"txtAnnouncements", "txtCarsInPit", "txtLappedCars"}};

const ComparisonMapSetup kBestLapMap{
    "BestLap",
    "Best Lap Map - Car #",
    &TfrmCarTracker::mnuDisplayTypeVsBestLap,
    {"mnuHideAllCars", "mnuDockMap", "txtCarsInPit", "mnuSetCars", "mnuHidePitCars", "mnuHideCar",
     "mnuHideInactive", "mnuUnstickCars", "mnuHighlightCar", "mnuTrackStatus", "mnuRefreshInterval",
     "mnuShowOverTake"},
    {"txtAnnouncements", "txtCarsInPit", "txtLappedCars", "mnuDisplayType"}};

const ComparisonMapSetup kBestRollingLapMap{
    "BestRollingLap",
    "Best Rolling Lap Map - Car #",
    &TfrmCarTracker::mnuDisplayTypeVsBestRollingLap,
    {"mnuDockMap", "mnuSetCars", "mnuHidePitCars", "mnuHideCar", "mnuHideInactive", "mnuUnstickCars",
     "mnuHighlightCar", "mnuTrackStatus", "mnuRefreshInterval", "mnuShowOverTake", "txtCarsInPit",
     "txtLappedCars", "mnuDisplayType", "mnuCautionSpeed", "mnuHideAllCars", "mnuSpacing"},
    {"txtAnnouncements", "txtCarsInPit", "txtLappedCars"},
    true};

// Creates the comparison map on first use (it takes the settings kept under its name), then shows
// it: a docked map is brought forward; a floating one toggles on a command (the best rolling lap map
// is shown, however often its command comes), or takes its saved "Visible" when a template opens it
// (no sender).
void ShowComparisonMap(QPointer<TfrmCarTracker>& map, QWidget* owner, const ComparisonMapSetup& setup,
                       QObject* sender) {
  const IniFile ini(SettingsFileToRead());
  if (!map) {
    map = new TfrmCarTracker(owner, setup.name);
    map->setWindowTitle(setup.caption + TeamCar.CarNo + ' ' + TeamCar.FirstName + ' ' + TeamCar.LastName);
    map->LoadSettings(&ini, {});
    for (QAction* item : {map->mnuDisplayTypeDefault, map->mnuDisplayTypeVsBestLap,
                          map->mnuDisplayTypeVsBestSplits, map->mnuDisplayTypeVsBestRollingLap}) {
      item->setChecked(item == map.data()->*setup.displayType);
    }
    if (setup.dedicated) map->mnuHideAllCars->setChecked(true);
    HideNamed(*map, setup.hiddenOnCreation);
  }
  if (map->Docked()) {
    TogglePopUpWindow(map);
  } else if (sender && setup.dedicated) {
    map->show();
    map->raise();
    map->activateWindow();
  } else if (sender) {
    map->setVisible(map->isHidden());
  } else if (!setup.dedicated) {
    map->setVisible(ini.ReadBool(map->objectName(), "Visible", false));
  }
  HideNamed(*map, setup.hiddenOnShow);
  (map.data()->*setup.displayType)->setChecked(true);
}

}  // namespace

void TfrmMain::SaveResultsColumns() {
  IniFile ini(SettingsFileToWrite());
  SaveMenuStates(*ppmSessionResults, ini, objectName());
  for (int col = 0; col < sgdSessionResults->ColCount(); ++col) {
    ini.WriteString("SessionResults", "ColumnTitle_" + QString::number(col), sgdSessionResults->Cell(col, 0));
    ini.WriteInteger("SessionResults", "ColumnWidth_" + QString::number(col),
                     sgdSessionResults->ColWidth(col));
  }
  ini.UpdateFile();
}

TF7& TfrmMain::NumberedTimingWindow(qsizetype n) {
  while (TimingWindows.size() <= n) TimingWindows.append(nullptr);
  if (!TimingWindows[n]) TimingWindows[n] = new TF7(this);
  TF7& scoreboard = *TimingWindows[n];
  scoreboard.Tag = int(n);
  scoreboard.setObjectName("F7_" + QString::number(n));
  scoreboard.Section = "TimingWindow_" + QString::number(n);
  return scoreboard;
}

void TfrmMain::OpenTimingWindow(QObject*) {
  SaveResultsColumns();
  qsizetype n = 0;
  while (n < TimingWindows.size() && TimingWindows[n] && TimingWindows[n]->Visible()) ++n;
  TF7& scoreboard = NumberedTimingWindow(n);
  scoreboard.setFont(sgdSessionResults->font());
  scoreboard.show();
  QString fileName = SettingsFileToWrite();
  if (!QFileInfo::exists(fileName)) {
    const QString besideProgram = ChangeFileExt(environment_.programPath, ".ini");
    if (QFileInfo::exists(besideProgram)) fileName = besideProgram;
  }
  const QString baseName = fileName;
  for (const auto& [item, suffix] : kTemplateFiles) {
    if (Item(item) && Item(item)->isChecked()) fileName = ChangeFileExt(baseName, suffix);
  }
  scoreboard.LoadSettings(nullptr, fileName);
}

void TfrmMain::AddCustom(QObject*) {
  const IniFile ini(SettingsFileToRead());
  auto* clock = new TfrmCustomWindow(this, int(CustomWindows.size()));
  CustomWindows.append(clock);
  clock->show();
  clock->LoadSettings(&ini, {});
}

void TfrmMain::ShowFastestSplitsMap(QObject* sender) {
  ShowComparisonMap(BestSplitsMap, this, kBestSplitsMap, sender);
}

void TfrmMain::ShowBestLapMap(QObject* sender) { ShowComparisonMap(BestLapMap, this, kBestLapMap, sender); }

void TfrmMain::ShowBestRollingLapMap(QObject* sender) {
  ShowComparisonMap(BestRollingLapMap, this, kBestRollingLapMap, sender);
}

void TfrmMain::DisplayTimeCard(QObject* sender) {
  const auto askForCars = [this] {
    const QString cars = InputBox("Time Card", "Car Number to Display", TeamCar.CarNo);
    try {
      ShowTimeCardForCars(cars, this);
    } catch (const std::exception&) {
      AddAnnouncement(lstAnnouncements, "Error Adding TimeCard. Please try again");
    }
  };
  if (sender && sender == Item("mnuCompare2Laps")) {
    if (TimeCardWindows.isEmpty() || !TimeCardWindows.last()) ShowTimeCardForCars("X", this);
    TfrmTimeCard& card = *TimeCardWindows.last();
    card.mnuLiveUpdate->setChecked(false);
    card.Compare2Laps();
    return;
  }
  const bool command = sender && sender == Item("mnuTimeCard");
  QSet<QString> none;
  QSet<QString>& changed = dispatcher_ ? dispatcher_->ChangedCars : none;
  bool tookPart = false;
  for (const QPointer<TfrmTimeCard>& card : QList<QPointer<TfrmTimeCard>>(TimeCardWindows)) {
    if (!card || !card->Visible() || card->Refreshing || !(command || card->mnuLiveUpdate->isChecked()))
      continue;
    tookPart = true;
    // A card rebuilds once per tick however many of its cars changed; a card of every car also on the
    // command, changed or not.
    if (card->mnuShowAll->isChecked() || card->ShowsAnyOf(changed))
      card->RefreshAfterChange(DataChange::Shown);
  }
  // Every card has taken its cars: the next tick starts from nothing.
  changed.clear();
  if (command && !tookPart) askForCars();
}

void TfrmMain::ShowAnnouncement(const QString& text) {
  txtAnnouncements->setText(text);
  txtAnnouncements->show();
}

}  // namespace tarvik
