// The settings dialog's pages over other windows, driven as their user drives them: the results
// columns, the live sections options, the report windows' options and buttons, the graph window, the
// track map and its GPS reference, the fuel recount after a new minimum pit stop time, and the Database
// page's restores of a session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMap>
#include <QMouseEvent>

#include "common/colours.h"
#include "feed/kastrow.h"
#include "graphs/graph_analysis_form.h"
#include "grids/session_results_grid.h"
#include "model/competitor_registry.h"
#include "reports/f1_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/time_card_form.h"
#include "settings_dialog_fixture.h"
#include "strategy/pit_windows_form.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_editing.h"
#include "wait_for.h"

namespace tarvik {
namespace {

class SettingsPagesTest : public SettingsDialogTest {
 protected:
  QStringList Headers() const {
    QStringList headers;
    const SessionResultsGrid& grid = *form_->sgdSessionResults;
    for (int col = 0; col < grid.ColCount(); ++col) headers << grid.Cell(col, 0);
    return headers;
  }
  static QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
  }
  static void DoubleClick(QWidget* widget) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
  }
  static void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
  }
  // Every box click of the page counted, to show that a refresh runs none.
  void CountClicks(QWidget* page) {
    auto* count = new int(0);
    counts_.emplace_back(count);
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
      QObject::connect(box, &QCheckBox::clicked, [count] { ++*count; });
  }
  int Clicks() const { return counts_.empty() ? 0 : *counts_.back(); }

  std::vector<std::unique_ptr<int>> counts_;
};

TEST_F(SettingsPagesTest, SessionResultsPageEditsTheGridsColumns) {
  FeedRace();
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabResults);
  const QStringList shown = Headers();
  ASSERT_GE(shown.size(), 3);
  EXPECT_EQ(Texts(*Setup().lbxSelected), shown);
  for (const QString& code : shown)
    EXPECT_FALSE(Texts(*Setup().lbxFields).contains(code)) << code.toStdString();
  Shot("settings_session_results");

  // Add the first available code: a new last column; remove it: back in its standard place.
  const QStringList available = Texts(*Setup().lbxFields);
  const QString code = available.first();
  Setup().lbxFields->setCurrentRow(0);
  Setup().btnRight->click();
  EXPECT_EQ(Headers().last(), code);
  EXPECT_EQ(Texts(*Setup().lbxSelected).last(), code);
  EXPECT_FALSE(Texts(*Setup().lbxFields).contains(code));
  Setup().lbxSelected->setCurrentRow(Setup().lbxSelected->count() - 1);
  Setup().btnLeft->click();
  EXPECT_EQ(Headers(), shown);
  EXPECT_EQ(Texts(*Setup().lbxFields), available);

  // Moving item 1 up moves the whole grid column.
  Setup().lbxSelected->setCurrentRow(1);
  Setup().btnUP->click();
  EXPECT_EQ(Headers().first(), shown[1]);
  EXPECT_EQ(Setup().lbxSelected->currentRow(), 0);
  Setup().btnUP->click();  // already at the top: nothing
  EXPECT_EQ(Headers().first(), shown[1]);

  // Parameterised codes, and their refusals.
  Setup().edtTopLaps->clear();
  Setup().btnAddTopLaps->click();
  EXPECT_EQ(Headers().size(), shown.size());
  Setup().edtTopLaps->setText(" 5 ");
  Setup().btnAddTopLaps->click();
  EXPECT_EQ(Headers().last(), "TOP_5");
  Setup().btnAddCustomField->click();
  EXPECT_EQ(dialogs_.Texts().last(), "Select Field Type");
  Setup().cbxFieldType->setCurrentText("BSD_");
  Setup().btnAddCustomField->click();
  EXPECT_EQ(dialogs_.Texts().last(), "Select Section");
  Setup().cbxFieldSection->showPopup();
  Setup().cbxFieldSection->hidePopup();
  Setup().cbxFieldSection->showPopup();
  Setup().cbxFieldSection->hidePopup();
  ASSERT_GT(TrackData.SectionList.size(), 1);
  EXPECT_EQ(Setup().cbxFieldSection->count(), TrackData.SectionList.size()) << "each section once";
  const QString section = TrackData.SectionList[1].Name;
  Setup().cbxFieldSection->setCurrentText(section);
  Setup().btnAddCustomField->click();
  EXPECT_EQ(Headers().last(), "BSD_" + section);
  Setup().lbxSelected->setCurrentRow(Setup().lbxSelected->count() - 1);
  EXPECT_EQ(Setup().lbxSelected->toolTip(),
            "BSD_" + section + " - Best Sector time/speed delta to leader for " + section);

  // A custom code leaves the grid and both lists.
  Setup().btnLeft->click();
  EXPECT_FALSE(Headers().contains("BSD_" + section));
  EXPECT_FALSE(Texts(*Setup().lbxFields).contains("BSD_" + section));
}

TEST_F(SettingsPagesTest, LiveSectionsPageFollowsThePopupMenus) {
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabLiveSections);
  CountClicks(Setup().tabLiveSections);

  Item("mnuOnlyDeltas")->trigger();  // the main window's own menu: the box follows, no handler runs
  ASSERT_TRUE(Item("mnuOnlyDeltas")->isChecked());
  EXPECT_TRUE(Setup().ckOnlyDeltas->isChecked());
  EXPECT_EQ(Clicks(), 0);

  if (Setup().ckHideDeltas->isChecked()) Setup().ckHideDeltas->click();
  Setup().ckHideDeltas->click();  // Hide Deltas on: Only Deltas goes off, in the menu and on the page
  EXPECT_TRUE(Item("mnuHideDeltas")->isChecked());
  EXPECT_FALSE(Item("mnuOnlyDeltas")->isChecked());
  EXPECT_FALSE(Setup().ckOnlyDeltas->isChecked());

  Setup().rdoDeltaCalculationItems->button(2)->click();
  EXPECT_TRUE(Item("mnuVsP1")->isChecked());
  EXPECT_FALSE(Item("mnuVsBS")->isChecked());
  EXPECT_FALSE(Item("mnuVsBL")->isChecked());

  const bool hidden = Item("mnuHideFastestSplits")->isChecked();
  Setup().ckShowFastestSplits->click();
  EXPECT_EQ(Item("mnuHideFastestSplits")->isChecked(), !hidden);

  const bool speed = Item("mnuAllAsSpeed")->isChecked();
  Setup().ckLiveSectionShowAsSpeed->click();
  EXPECT_EQ(Item("mnuAllAsSpeed")->isChecked(), !speed);
  EXPECT_EQ(Setup().ckLiveSectionShowAsSpeed->isChecked(), !speed);
  Setup().ckLiveSectionShowAsSpeed->click();
  EXPECT_EQ(Item("mnuAllAsSpeed")->isChecked(), speed);
  EXPECT_FALSE(Setup().ckTelemetryFields->isVisible());
  Shot("settings_live_sections");

  DoubleClick(Setup().labLiveSectionsDeltaColors);
  EXPECT_EQ(Setup().pgMain->currentWidget(), Setup().tabTrackmap);
}

TEST_F(SettingsPagesTest, ReportPagesMirrorAndDriveTheirWindows) {
  FeedRace();
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabReports);
  Setup().pgReports->setCurrentWidget(Setup().tabF1);
  auto* average = Setup().tabF1->findChild<QCheckBox*>("ckF1AverageTimes");
  auto* rolling = Setup().tabF1->findChild<QCheckBox*>("ckF1BestRollingLap");
  auto* hideDeltas = Setup().tabF1->findChild<QCheckBox*>("ckF1HideDeltas");
  CountClicks(Setup().tabF1);

  // The window's own menu moves the page's box without running it.
  Forms.F1->mnuHideDeltas->trigger();
  EXPECT_EQ(hideDeltas->isChecked(), Forms.F1->mnuHideDeltas->isChecked());
  EXPECT_EQ(Clicks(), 0);
  // Best Rolling Lap on clears Average Times, on the page too.
  if (!average->isChecked()) average->click();
  ASSERT_TRUE(Forms.F1->mnuAverageTimes->isChecked());
  if (rolling->isChecked()) rolling->click();
  rolling->click();
  EXPECT_TRUE(Forms.F1->mnuBestRollingLap->isChecked());
  EXPECT_FALSE(Forms.F1->mnuAverageTimes->isChecked());
  EXPECT_FALSE(average->isChecked());

  // Open Window shows F1 and is offered only while F1 is hidden.
  auto* open = Setup().tabF1->findChild<QPushButton*>("btnF1OpenWindow");
  Forms.F1->hide();
  Setup().tabF1Show(nullptr);
  EXPECT_FALSE(open->isHidden());
  open->click();
  EXPECT_TRUE(Forms.F1->isVisible());
  Setup().tabF1Show(nullptr);
  EXPECT_TRUE(open->isHidden());

  // F3: a share or a count of laps to average.
  Setup().pgReports->setCurrentWidget(Setup().tabF3);
  const struct {
    const char* typed;
    double fraction;
    int laps;  // -1: worked out by the calculation
    const char* shown;
  } averaging[] = {{"50%", 0.5, -1, "50.00%"}, {" 8 ", 0, 8, "8"}};
  for (const auto& c : averaging) {
    Setup().edtF3LapsToAverage->setText(c.typed);
    emit Setup().edtF3LapsToAverage->textEdited(c.typed);
    EXPECT_DOUBLE_EQ(Forms.F3->Calculation.AveragedLapsFraction, c.fraction) << c.typed;
    if (c.laps >= 0) {
      EXPECT_EQ(Forms.F3->Calculation.AveragedLaps, c.laps) << c.typed;
    }
    Setup().tabF3Show(nullptr);
    EXPECT_EQ(Setup().edtF3LapsToAverage->text(), c.shown);
  }
  // Section Analysis lists the track's sections; a click selects one alone in F3.
  if (!Setup().ckF3SectionAnalysis->isChecked()) Setup().ckF3SectionAnalysis->click();
  ASSERT_GT(Setup().lstF3Sections->count(), 1);
  Setup().lstF3Sections->setCurrentRow(1);
  Setup().lstF3SectionsClick(nullptr);
  int checked = 0;
  for (int i = 0; i < Setup().lstF3Sections->count(); ++i)
    checked += Setup().lstF3Sections->item(i)->checkState() == Qt::Checked;
  EXPECT_EQ(checked, 1);
  const QString chosen = Setup().lstF3Sections->item(1)->text();
  bool selected = false;
  for (const QAction* item : Forms.F3->mnuSelectSectionMenu->actions())
    selected |= item->isChecked() && item->text().remove(u'&') == chosen;
  EXPECT_TRUE(selected);
  Shot("settings_reports");

  // F4's Tow Filter is the main window's.
  Setup().pgReports->setCurrentWidget(Setup().tabF4);
  const bool tow = TowFilter;
  Setup().ckF4TowFilter->click();
  EXPECT_EQ(TowFilter, !tow);
  EXPECT_EQ(Item("mnuTowFilter")->isChecked(), !tow);
  Item("mnuTowFilter")->trigger();
  Setup().tabF4Show(nullptr);
  EXPECT_EQ(Setup().ckF4TowFilter->isChecked(), tow);
}

TEST_F(SettingsPagesTest, TimeCardPageActsOnEveryOpenTimeCard) {
  FeedRace();
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabReports);
  Setup().pgReports->setCurrentWidget(Setup().tabF6);
  auto* weather = Setup().tabF6->findChild<QCheckBox*>("ckF6Weather");
  weather->setChecked(true);
  weather->click();  // no time card open: nothing to change
  TfrmTimeCard* first = ShowTimeCardForCars(Competitors[0].Number, form_.get());
  TfrmTimeCard* second = ShowTimeCardForCars(Competitors[1].Number, form_.get());
  ASSERT_TRUE(first && second && first != second);
  second->mnuLiveUpdate->setChecked(!first->mnuLiveUpdate->isChecked());

  Setup().tabF6Show(nullptr);
  auto* live = Setup().tabF6->findChild<QCheckBox*>("ckF6LiveUpdate");
  EXPECT_EQ(live->isChecked(), first->mnuLiveUpdate->isChecked()) << "the first card's state";
  const bool weatherShown = first->mnuWeather->isChecked();
  weather->click();
  EXPECT_EQ(first->mnuWeather->isChecked(), !weatherShown);
  EXPECT_EQ(second->mnuWeather->isChecked(), !weatherShown);
  Setup().tabF6->findChild<QPushButton*>("btnF6ApplyToAllTimeCards")->click();
  EXPECT_EQ(second->mnuLiveUpdate->isChecked(), first->mnuLiveUpdate->isChecked());
}

TEST_F(SettingsPagesTest, GraphingPageShowsAndClicksTheGraphWindow) {
  FeedRace();
  TfrmGraphAnalysis& graph = *Forms.frmGraphAnalysis;
  graph.ClickItem("mnuGapAnalysis");
  graph.ClickItem("mnuvsCurrentLeader");
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabGraphing);
  EXPECT_EQ(Setup().rdoGraphType->findChildren<QRadioButton*>()[1]->isChecked(), true);
  EXPECT_TRUE(Setup().rdoGapAnalysisBaseLap->findChildren<QRadioButton*>()[1]->isChecked());
  EXPECT_FALSE(Setup().rdoGapAnalysisBaseLap->isHidden());
  EXPECT_FALSE(Setup().btnAddVirtualCar->isHidden());
  EXPECT_TRUE(Setup().SectionList->isHidden());

  // Section Analysis chosen on the page: the graph window switches, the section list shows.
  Setup().rdoGraphType->findChildren<QRadioButton*>()[6]->click();
  EXPECT_TRUE(graph.Graph.Options.Checked("mnuSectionAnalysis"));
  EXPECT_FALSE(Setup().SectionList->isHidden());
  Setup().tabGraphingShow(nullptr);
  ASSERT_GT(Setup().SectionList->count(), 1);
  Setup().SectionList->setCurrentRow(1);
  Setup().selectSection(nullptr);
  EXPECT_EQ(Setup().SectionList->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Setup().SectionList->item(1)->checkState(), Qt::Checked);
  Shot("settings_graphing");

  const bool names = graph.Graph.Options.Checked("mnuChartDriverName");
  Setup().tabGraphing->findChild<QCheckBox*>("ckDriverName")->click();
  EXPECT_EQ(graph.Graph.Options.Checked("mnuChartDriverName"), !names);
  Leave(Setup().edtLineWidth, "3");
  EXPECT_EQ(graph.Graph.LineWidth, 3);
  Leave(Setup().edtLineWidth, "x");
  EXPECT_EQ(graph.Graph.LineWidth, 3);
}

TEST_F(SettingsPagesTest, TrackMapPageSetsTheMapWindow) {
  ASSERT_TRUE(frmCarTracker);
  TfrmCarTracker& map = *frmCarTracker;
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabTrackmap);

  Leave(Setup().edtMapTransparency, "50");
  EXPECT_NEAR(map.windowOpacity(), 128 / 255.0, 0.002);
  Leave(Setup().edtMapTransparency, "100");
  EXPECT_EQ(map.windowOpacity(), 1.0);
  Leave(Setup().edtCarTransparency, "75");
  EXPECT_EQ(map.Display.Settings.CarAlpha, 191);
  Setup().RefreshSettings();
  EXPECT_EQ(Setup().edtCarTransparency->text(), "75");
  Leave(Setup().edtTrackWidth, "wide");
  EXPECT_EQ(Setup().edtTrackWidth->text(), "wide") << "not a number: the map keeps its width";

  // An option click copies its own box only.
  map.mnuTrackDataPoints->setChecked(true);
  const bool sideBySide = map.mnuSideBySide->isChecked();
  Setup().ckSideBySide->click();
  EXPECT_EQ(map.mnuSideBySide->isChecked(), !sideBySide);
  EXPECT_TRUE(map.mnuTrackDataPoints->isChecked());

  // Default car colour: "No" gives the new colour only to cars still on the old default.
  dialogs_.QueueAnswer(NoAnswerButton);
  dialogs_.QueueColor(QColor(0x12, 0x34, 0x56));
  DoubleClick(Setup().tabTrackmap->findChild<QLabel*>("labDefaultColor"));
  EXPECT_EQ(dialogs_.Texts().last(), "Reset All Car Colors?");
  EXPECT_EQ(ColorToQColor(DefaultCarColor), QColor(0x12, 0x34, 0x56));
  Shot("settings_track_map");

  // The GPS reference (its page is hidden as the dialog is created; its edits still work).
  Setup().tabGPSMapShow(nullptr);
  Leave(Setup().edtLatitudeScale, "0");
  EXPECT_EQ(LatitudeScale, 111320);
  EXPECT_EQ(Setup().edtLatitudeScale->text(), "111320");
  Leave(Setup().edtGPSRotationAdjustment, "0");
  Key(Setup().edtGPSRotationAdjustment, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(GPSRotationAdjustment, 0.1);
  const double longitude = SFLongitude;
  Key(Setup().edtSFLatitude, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(SFLongitude, longitude - 1e-6);
  ResetGpsSettings();
}

TEST_F(SettingsPagesTest, MinimumPitStopTimeRecountsTheFuelStints) {
  // A car on lap 12 that refuelled on lap 4 (50 s) and lap 8 (40 s), 0.5 gallons a lap.
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TrackLength = 2.5;
  TCompetitorInfo car;
  car.Number = "7";
  car.Laps = 12;
  car.FuelCapacity = 18.5;
  car.FuelEconomyGreen = 5;
  car.FuelEconomyYellow = 10;
  for (int lap = 0; lap <= 12; ++lap) {
    TLapTimes record;
    record.TrackStatus = "G";
    record.FuelUsed = lap == 0 || lap == 4 || lap == 8 ? 0 : car.LapTimes.at(lap - 1).FuelUsed + 0.5;
    car.LapTimes.append(record);
  }
  for (const auto& [lap, ms] : {std::pair{4, 50000}, std::pair{8, 40000}}) {
    TSectionTimes stop;
    stop.SectionIndex = lap;
    stop.SectionTime = ms;
    car.PitStopTimes.append(stop);
  }
  Competitors.append(car);

  Item("mnuSetFuelEconomy")->trigger();
  Leave(Setup().edtMinimumPitStopTime, "30");
  EXPECT_EQ(Competitors.last().LapTimes.at(12).FuelUsed, 2) << "both stops count";
  Leave(Setup().edtMinimumPitStopTime, "45");
  EXPECT_EQ(MinimumPitTime, 45000);
  EXPECT_EQ(Competitors.last().LapTimes.at(8).FuelUsed, 2) << "the 40 s stop no longer refuels";
  EXPECT_EQ(Competitors.last().LapTimes.at(12).FuelUsed, 4);
  Leave(Setup().edtMinimumPitStopTime, "x");
  EXPECT_EQ(MinimumPitTime, 45000);
  EXPECT_EQ(Setup().edtMinimumPitStopTime->styleSheet(), "background-color: red;");
}

// The Pit Stops page's options: the thresholds and their colours, the team car's own average lap time,
// the economy grid's car colours, and the Pit Windows view's drawing and font.
TEST_F(SettingsPagesTest, PitStopsPageThresholdsOverrideCarColoursAndPitWindows) {
  FeedRace();
  LiveSessionInfo.TimeFactor = 1;
  TeamCars = Competitors[1].Number;
  form_->setTeamCar(nullptr);
  ASSERT_FALSE(TeamCar.Number.isEmpty());
  Item("mnuSetFuelEconomy")->trigger();

  auto* warn = Setup().findChild<QLabel*>("labWarnThreshold");
  auto* alert = Setup().findChild<QLabel*>("labAlertThreshold");
  ASSERT_TRUE(warn && alert);
  EXPECT_EQ(warn->palette().color(QPalette::Window), ColorToQColor(WarnColor));
  dialogs_.QueueColor(QColor(0x10, 0x80, 0x10));
  DoubleClick(alert);
  EXPECT_EQ(ColorToQColor(AlertColor), QColor(0x10, 0x80, 0x10));
  EXPECT_EQ(alert->palette().color(QPalette::Window), QColor(0x10, 0x80, 0x10));
  const int32_t threshold = LiveSessionInfo.WarningThreshold;
  Leave(Setup().edtWarnThreshold, "ten");
  EXPECT_EQ(dialogs_.Texts().last(), "Error setting Threshold :ten not a valid lap count.");
  EXPECT_EQ(LiveSessionInfo.WarningThreshold, threshold);
  Leave(Setup().edtAlertThreshold, "4");
  EXPECT_EQ(LiveSessionInfo.AlertThreshold, 4);

  // The team car's laps to go follow a typed average while the box is checked.
  auto* average = Setup().findChild<QLineEdit*>("edtAverageLapTime");
  auto* override = Setup().findChild<QCheckBox*>("ckOverrideLapTime");
  ASSERT_TRUE(average && override);
  override->click();
  Leave(average, "1:05.5");
  const int32_t slot = FindOrAddCompetitor(TeamCar.Number, -1, false);
  EXPECT_EQ(Competitors[slot].OverrideAvgLapTime, 65500);
  EXPECT_EQ(TeamCar.OverrideAvgLapTime, 65500);
  EXPECT_TRUE(Item("mnuOverRideAverageLaptime")->text().contains("1:05.5"));
  DoubleClick(average);
  EXPECT_EQ(average->text(), QString::number(TeamCar.RollAvg / 1000.0, 'f', LiveSessionInfo.TimeDigits));
  override->click();
  EXPECT_EQ(Competitors[slot].OverrideAvgLapTime, 0);

  // A double click on a car cell sets the car's colour and its number's colour; the cell shows both.
  const QString car = Setup().sgdFuelEconomy->item(2, 0)->text();
  dialogs_.QueueColor(QColor(0x30, 0x60, 0x90));
  dialogs_.QueueColor(QColor(Qt::white));
  emit Setup().sgdFuelEconomy->cellDoubleClicked(2, 0);
  const TCompetitorInfo& coloured = Competitors[FindOrAddCompetitor(car, -1, false)];
  EXPECT_EQ(ColorToQColor(coloured.CarColor), QColor(0x30, 0x60, 0x90));
  EXPECT_EQ(ColorToQColor(coloured.PenColor), QColor(Qt::white));
  EXPECT_EQ(Setup().sgdFuelEconomy->item(2, 0)->background().color(), QColor(0x30, 0x60, 0x90));
  EXPECT_FALSE(Setup().sgdFuelEconomy->item(2, 0)->flags() & Qt::ItemIsEditable);
  emit Setup().sgdFuelEconomy->cellDoubleClicked(2, 2);  // an economy cell: no colour dialog
  EXPECT_EQ(ColorToQColor(coloured.CarColor), QColor(0x30, 0x60, 0x90));

  // The drawing boxes open the Pit Windows view and set its menu; the font label sets its font.
  ASSERT_EQ(Forms.frmPitWindows, nullptr);
  auto* zoom = Setup().findChild<QCheckBox*>("ckZoomInPitWindows");
  ASSERT_TRUE(zoom);
  zoom->click();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  EXPECT_TRUE(Forms.frmPitWindows->mnuZoomInPitWindows->isChecked());
  Setup().findChild<QCheckBox*>("ckDrawTireType")->setChecked(false);
  Setup().findChild<QCheckBox*>("ckDrawTireType")->click();
  EXPECT_TRUE(Forms.frmPitWindows->mnuDrawTireType->isChecked());
  Forms.frmPitWindows->mnuDrawPitLap->setChecked(true);
  Setup().RefreshSettings();
  EXPECT_TRUE(Setup().findChild<QCheckBox*>("ckDrawPitLap")->isChecked());
  QFont font("DejaVu Sans", 14);
  dialogs_.QueueFont(font);
  DoubleClick(Setup().findChild<QLabel*>("labPitStopFont"));
  EXPECT_EQ(Forms.frmPitWindows->sgdPitStops->font().pointSize(), 14);
  EXPECT_EQ(Setup().findChild<QLabel*>("labPitStopFont")->font().pointSize(), 14);
  Shot("settings_pit_stop_options");
}

TEST_F(SettingsPagesTest, PageChoicesComeBackAfterSaveSettingsAndARestart) {
  Item("mnuConfiguration")->trigger();
  const bool fullName = Item("mnuFullName")->isChecked();
  const bool onlyDeltas = Item("mnuOnlyDeltas")->isChecked();
  Setup().ckFullName->click();
  Setup().ckOnlyDeltas->click();
  Leave(Setup().edtLiveSectionDigits, "2");
  Setup().btnApply->click();  // Apply saves the program settings
  Stop();
  Start();
  Item("mnuConfiguration")->trigger();
  EXPECT_EQ(Setup().ckFullName->isChecked(), !fullName);
  EXPECT_EQ(Setup().ckOnlyDeltas->isChecked(), !onlyDeltas);
  EXPECT_EQ(Setup().edtLiveSectionDigits->text(), "2");
}

TEST_F(SettingsPagesTest, GeneralPageColoursAndFeedChoices) {
  Item("mnuConfiguration")->trigger();
  auto* title = Setup().tabGeneral->findChild<QLabel*>("labTitleColor");
  dialogs_.QueueColor(QColor(0x20, 0x40, 0x60));
  DoubleClick(title);
  EXPECT_EQ(ColorToQColor(TitleColor), QColor(0x20, 0x40, 0x60));
  EXPECT_EQ(title->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white)) << "legible on a dark colour";

  Leave(Setup().edtHighlightCar, "7,12");
  EXPECT_EQ(TeamCars, "7,12");
  Setup().edtSessionFilter->setText(" r1 ");
  emit Setup().edtSessionFilter->textEdited(" r1 ");
  EXPECT_EQ(SessionFilter, "R1");
  ASSERT_TRUE(FeedDecoder);
  const bool tenth = FeedDecoder->IsOn(TKastrow::swTenthMillisecond);
  Setup().ck01ms->click();
  EXPECT_EQ(FeedDecoder->IsOn(TKastrow::swTenthMillisecond), !tenth);
  Setup().ck01ms->click();
}

TEST_F(SettingsPagesTest, TrackEditorTimelinesOverrideAndReset) {
  FeedRace();
  Item("mnuTrackEditor")->trigger();
  const qsizetype lines = TrackData.TimeLines.size();
  ASSERT_GT(lines, 1);

  // Add/Edit Timeline on a new label adds a timeline; the old ones stay.
  Setup().sgdTimeLines->setCurrentCell(0, 0);
  dialogs_.QueueInput(QString("XT1"));
  dialogs_.QueueInput(QString("250"));
  dialogs_.QueueInput(QString("XT1"));
  emit Setup().sgdTimeLines->cellDoubleClicked(0, 0);
  ASSERT_EQ(TrackData.TimeLines.size(), lines + 1);
  EXPECT_EQ(TrackData.TimeLines.last().Distance, 250);
  EXPECT_EQ(Setup().sgdTimeLines->rowCount(), lines + 1);

  // Delete on its row removes it after Yes.
  Setup().sgdTimeLines->setCurrentCell(int(lines), 0);
  dialogs_.QueueAnswer(YesButton);
  Key(Setup().sgdTimeLines, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(TrackData.TimeLines.size(), lines);

  // A Custom $T that is no track definition is refused; the feed's definitions stay in use.
  Setup().ckCustomT->setChecked(true);
  dialogs_.QueueInput(QString::fromLatin1("$T\xA6garbage"));
  dialogs_.QueueInput(QString());
  Setup().setCustomT(Setup().ckCustomT);
  EXPECT_TRUE(TrackDefinition.isEmpty());
  EXPECT_FALSE(Setup().ckCustomT->isChecked());
  // A readable one replaces them and is decoded at once.
  Setup().ckCustomT->setChecked(true);
  const QString custom = QString::fromLatin1(
      "$T\xA6"
      "1\xA6"
      "0\xA6"
      "R2\xA6"
      "Custom Track\xA6"
      "R\xA6"
      "2.5\xA6"
      "0");
  dialogs_.QueueInput(custom.left(10));
  dialogs_.QueueInput(custom.mid(10));
  Setup().setCustomT(Setup().ckCustomT);
  EXPECT_EQ(TrackDefinition, custom.toLatin1());
  EXPECT_EQ(TrackData.TrackName, "Custom Track");
  Setup().ckCustomT->click();  // unchecked: received definitions count again
  EXPECT_TRUE(TrackDefinition.isEmpty());

  // A double click on the tow timelines offers the usual list.
  DoubleClick(Setup().edtTowTimeLines);
  EXPECT_EQ(Setup().edtTowTimeLines->text(), ",SF,SFT,T1,T1T,BS,T3,T3T,FS,");

  // Reset Track empties the model; the tables keep their rows for a following Save.
  const int rows = Setup().sgdSections->rowCount();
  dialogs_.QueueAnswer(YesButton);
  Setup().mnuResetTrackClick(nullptr);
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  EXPECT_EQ(Setup().sgdSections->rowCount(), rows);
}

// A cell typed into the Tables grid is stored in its row of the session database, as a value (never
// as SQL). "Resize Grid" fits the columns.
TEST_F(SettingsPagesTest, TablesGridEditsTheSessionDatabase) {
  FeedRace();
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabDatabase);
  Setup().cbxTables->setCurrentText("Competitors");
  Setup().cbxTablesChange("Competitors");
  QTableWidget& grid = *Setup().dbgSelectedTable;
  ASSERT_GT(grid.rowCount(), 1);
  int lastName = -1;
  for (int c = 0; c < grid.columnCount(); ++c)
    if (grid.horizontalHeaderItem(c)->text() == "LastName") lastName = c;
  ASSERT_GT(lastName, 0);
  EXPECT_TRUE(grid.editTriggers() & QAbstractItemView::DoubleClicked);
  const QString rowId = grid.verticalHeaderItem(1)->text();
  grid.item(1, lastName)->setText("O'Brien\"; DROP TABLE Competitors; --");
  SessionDatabase.Settle();
  EXPECT_EQ(
      SessionDatabase.QueryValue("SELECT LastName FROM Competitors WHERE _rowid_ = ?1", {rowId}).toString(),
      "O'Brien\"; DROP TABLE Competitors; --");
  EXPECT_TRUE(SessionDatabase.HasTable("Competitors"));

  const QList<QAction*> items = Setup().ppmDatabase->actions();
  const auto resize = std::find_if(items.begin(), items.end(),
                                   [](const QAction* item) { return item->text() == "Resize Grid"; });
  ASSERT_NE(resize, items.end());
  grid.setColumnWidth(lastName, 3);
  (*resize)->trigger();
  EXPECT_GT(grid.columnWidth(lastName), 3);
}

// Select Session returns at once: the session is read off the main thread and rebuilt in short steps,
// the button is its Abort and the status bar shows the progress until it ends.
TEST_F(SettingsPagesTest, SelectSessionRestoresTheRowsSessionWhileTheWindowGoesOn) {
  FeedRace();
  const qsizetype cars = Competitors.size();
  ASSERT_GT(cars, 0);
  const QString database = SessionDatabaseFileName();
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabDatabase);
  Setup().cbxTables->setCurrentText("SessionInfo");
  Setup().cbxTablesChange("SessionInfo");
  ASSERT_GT(Setup().dbgSelectedTable->rowCount(), 0);
  Setup().dbgSelectedTable->setCurrentCell(0, 0);
  Setup().SelectSession(nullptr);
  EXPECT_TRUE(form_->RestoreRunning());
  EXPECT_EQ(Setup().btnSelectDatabase->text(), "Abort Restore.");
  dialogs_.Clear();
  Setup().SelectSession(nullptr);
  EXPECT_EQ(dialogs_.Texts(),
            QStringList{"Please abort current restore before selecting a different session."});
  ASSERT_TRUE(test::WaitFor([&] { return !form_->RestoreRunning(); }));
  EXPECT_EQ(Competitors.size(), cars);
  EXPECT_EQ(SessionDatabaseFileName(), database) << "the open database stays";
  EXPECT_EQ(Setup().btnSelectDatabase->text(), "Restore Session");
  EXPECT_TRUE(Setup().StatusPanel1->text().startsWith("Loaded Session  - "))
      << Setup().StatusPanel1->text().toStdString();
}

// Each car's laps by number: what tells one decoded session from another.
QMap<QString, int32_t> LapsByCar() {
  QMap<QString, int32_t> laps;
  for (const TCompetitorInfo& car : Competitors) laps.insert(car.Number, car.Laps);
  return laps;
}

TEST_F(SettingsPagesTest, RestoreSessionReadsTheChosenFileAndLeavesTheSessionDatabaseAsItWas) {
  FeedSimOptions earlier = SmallRace();
  earlier.seed = 8;
  earlier.cars = 7;
  earlier.laps = 9;
  earlier.runId = 2;
  FeedRace(earlier, "data/earlier.abs");
  const QString earlierFile = SessionDatabaseFileName();
  const QMap<QString, int32_t> earlierLaps = LapsByCar();
  FeedRace();
  const QString live = SessionDatabaseFileName();
  ASSERT_NE(live, earlierFile);
  ASSERT_NE(LapsByCar(), earlierLaps);
  SessionDatabase.Settle();
  const QByteArray liveRows = SessionDatabase.Serialize();

  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabDatabase);
  dialogs_.Clear();
  dialogs_.QueueFileName(earlierFile);
  Setup().btnSelectDatabase->click();
  ASSERT_TRUE(test::WaitFor([&] { return !form_->RestoreRunning(); }));
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().first().type, ScriptedDialogs::CallType::OpenFile);
  EXPECT_EQ(dialogs_.Calls().first().title, "Open Session to load");
  QMap<QString, int32_t> restored = LapsByCar();
  for (auto car = earlierLaps.cbegin(); car != earlierLaps.cend(); ++car)
    EXPECT_EQ(restored.value(car.key(), -1), car.value()) << car.key().toStdString();
  EXPECT_EQ(Setup().btnSelectDatabase->text(), "Restore Session");
  EXPECT_EQ(Setup().windowTitle(), "Restoring Session " + earlierFile);
  ASSERT_TRUE(SessionDatabase.IsOpen());
  EXPECT_EQ(SessionDatabaseFileName(), live) << "the session database stays the open one";
  SessionDatabase.Settle();
  EXPECT_TRUE(SessionDatabase.Serialize() == liveRows) << "no row of the session database changed";

  // While a restore runs the button is its abort: a click stops it and asks for no file; what was
  // restored up to then stays, made consistent, and the session database is still untouched.
  dialogs_.QueueFileName(earlierFile);
  Setup().btnSelectDatabase->click();
  ASSERT_TRUE(form_->RestoreRunning());
  const qsizetype calls = dialogs_.Calls().size();
  Setup().btnSelectDatabase->click();
  EXPECT_TRUE(AbortRestore);
  EXPECT_EQ(Setup().btnSelectDatabase->text(), "Restore Session");
  EXPECT_EQ(dialogs_.Calls().size(), calls);
  ASSERT_TRUE(test::WaitFor([&] { return !form_->RestoreRunning(); }));
  EXPECT_EQ(Setup().btnSelectDatabase->text(), "Restore Session");
  EXPECT_EQ(SessionDatabaseFileName(), live);
  SessionDatabase.Settle();
  EXPECT_TRUE(SessionDatabase.Serialize() == liveRows);
}

// The prompt of the empty table choice reads as well as any text of the dialog, in both themes.
TEST_F(SettingsPagesTest, TheSelectTablePromptIsReadable) {
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabDatabase);
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    if (Item("mnuDarkTheme")->isChecked() != dark) Item("mnuDarkTheme")->trigger();
    Setup().cbxTables->setCurrentIndex(-1);
    ASSERT_EQ(Setup().cbxTables->placeholderText(), "Select Table");
    const QPalette colours = Setup().cbxTables->palette();
    const QColor background = colours.color(QPalette::Button);
    QColor prompt = colours.color(QPalette::PlaceholderText);
    const double alpha = prompt.alphaF();
    prompt = QColor::fromRgbF(prompt.redF() * alpha + background.redF() * (1 - alpha),
                              prompt.greenF() * alpha + background.greenF() * (1 - alpha),
                              prompt.blueF() * alpha + background.blueF() * (1 - alpha));
    EXPECT_GE(ContrastRatio(QColorToColor(prompt), QColorToColor(background)), kReadableContrastRatio);
    Shot(dark ? "setup_database_page_dark" : "setup_database_page");
  }
}

TEST_F(SettingsPagesTest, RestoreSessionRefusesAFileThatIsNoSessionDatabaseAndKeepsTheModel) {
  FeedRace();
  const QString code = LiveSessionInfo.SessionCode;
  const QMap<QString, int32_t> laps = LapsByCar();
  const QString text = dir_.filePath("notes.abs");
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write(QByteArray(4096, 'x'));
  notes.close();
  const QString otherDatabase = dir_.filePath("other.abs");
  const QString noSession = dir_.filePath("empty.abs");
  {
    Database other;
    other.Open(otherDatabase);
    other.Execute("CREATE TABLE Laps (Lap INTEGER)");
    Database empty;
    empty.Open(noSession);
    for (const char* table :
         {"SessionInfo", "SectionInfo", "Competitors", "Session", "SessionLog", "SectionLog", "Stints"})
      empty.Execute(QString("CREATE TABLE %1 (IDX INTEGER PRIMARY KEY)").arg(table));
  }
  const struct {
    QString file;
    QString message;
  } kCases[] = {
      {text, text + " is not a session database: "},
      {otherDatabase, otherDatabase + " is not a session database: it has no table SessionInfo."},
      {noSession, noSession + " holds no session."},
  };
  Item("mnuConfiguration")->trigger();
  Setup().pgMain->setCurrentWidget(Setup().tabDatabase);
  for (const auto& [file, message] : kCases) {
    dialogs_.QueueFileName(file);
    Setup().btnSelectDatabase->click();
    ASSERT_FALSE(dialogs_.Texts().isEmpty());
    EXPECT_TRUE(dialogs_.Texts().last().startsWith("Session NOT restored: " + message))
        << dialogs_.Texts().last().toStdString();
    EXPECT_EQ(LiveSessionInfo.SessionCode, code);
    EXPECT_EQ(LapsByCar(), laps);
    EXPECT_EQ(Setup().btnSelectDatabase->text(), "Restore Session");
  }
}

}  // namespace
}  // namespace tarvik
