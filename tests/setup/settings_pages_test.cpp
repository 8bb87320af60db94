// The settings dialog's pages over other windows, driven as their user drives them: the results
// columns, the live sections options, the report windows' options and buttons, the graph window, the
// track map and its GPS reference, and the fuel recount after a new minimum pit stop time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "graphs/graph_analysis_form.h"
#include "grids/session_results_grid.h"
#include "reports/f1_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/time_card_form.h"
#include "settings_dialog_fixture.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_editing.h"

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
    if (c.laps >= 0) EXPECT_EQ(Forms.F3->Calculation.AveragedLaps, c.laps) << c.typed;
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

}  // namespace
}  // namespace tarvik
