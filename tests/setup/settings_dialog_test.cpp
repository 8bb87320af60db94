// The settings dialog driven as its user drives it: opened through the main window's menu during a
// decoded race, its boxes clicked and mirrored, its edits left, its calculator and database page used,
// and its values back after Save Settings and a new start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "settings_dialog_fixture.h"
#include "setup/setup_form.h"
#include "shell/input_buffer.h"

namespace tarvik {
namespace {

TEST_F(SettingsDialogTest, MenuOpensThePagesOfADecodedRace) {
  Item("mnuConfiguration")->trigger();
  ASSERT_TRUE(Setup().isVisible());
  FeedRace();
  ASSERT_GT(Competitors.size(), 0);
  EXPECT_EQ(Setup().pgMain->currentWidget(), Setup().tabGeneral);
  EXPECT_NE(Setup().labInCount->text(), "0");
  Shot("settings_general");

  Item("mnuTrackEditor")->trigger();
  EXPECT_EQ(Setup().pgMain->currentWidget(), Setup().tabTrackEditor);
  int shownSections = 0;
  for (const TSectionData& section : TrackData.SectionList) shownSections += section.Name != u"STOPTIME";
  ASSERT_GT(shownSections, 0);
  EXPECT_EQ(Setup().sgdSections->rowCount(), shownSections);
  EXPECT_EQ(Setup().sgdSections->item(0, 0)->text(), TrackData.SectionList[0].Name);
  EXPECT_EQ(Setup().sgdTimeLines->rowCount(), TrackData.TimeLines.size());
  Shot("settings_track_editor");

  Item("mnuSetFuelEconomy")->trigger();
  EXPECT_EQ(Setup().pgMain->currentWidget(), Setup().tabPitStops);
  ASSERT_EQ(Setup().sgdFuelEconomy->rowCount(), Competitors.size());
  QStringList gridCars, tableCars;
  for (int r = 0; r < Competitors.size(); ++r) {
    gridCars << Setup().sgdFuelEconomy->item(r, 0)->text();
    tableCars << Competitors[r].Number;
  }
  EXPECT_EQ(gridCars, tableCars);
  Shot("settings_pit_stops");

  Setup().pgMain->setCurrentWidget(Setup().tabDatabase);
  EXPECT_GE(Setup().cbxTables->findText("SessionInfo"), 0);
  Setup().pgDatabaseTables->setCurrentIndex(1);
  Setup().edtCustomQuery->setText("SELECT DISTINCT Number FROM Competitors ORDER BY Number");
  Setup().UpdateCustomQuery(nullptr);
  EXPECT_EQ(Setup().dbgCustomQuery->rowCount(), Competitors.size())
      << dialogs_.Texts().join(" ").toStdString();
  Shot("settings_database");
}

TEST_F(SettingsDialogTest, BoxesAndMenuItemsMirrorEachOther) {
  Item("mnuConfiguration")->trigger();
  // The boxes' handlers answer their clicked signal: counted here.
  int gridBordersClicks = 0;
  int metricClicks = 0;
  QObject::connect(Setup().ckGridBorders, &QCheckBox::clicked, [&] { ++gridBordersClicks; });
  QObject::connect(Setup().ckMetric, &QCheckBox::clicked, [&] { ++metricClicks; });

  Setup().ckMetric->click();
  EXPECT_TRUE(Item("mnuMetric")->isChecked());
  EXPECT_TRUE(LiveSessionInfo.Metric);
  EXPECT_EQ(metricClicks, 1);

  // The main window's own menu moves the box while the dialog shows; no box handler runs.
  const bool borders = Item("mnuGridborders")->isChecked();
  Item("mnuGridborders")->trigger();
  EXPECT_EQ(Setup().ckGridBorders->isChecked(), !borders);
  Item("mnuMetric")->trigger();
  EXPECT_FALSE(Setup().ckMetric->isChecked());
  EXPECT_FALSE(LiveSessionInfo.Metric);
  EXPECT_EQ(gridBordersClicks, 0);
  EXPECT_EQ(metricClicks, 1);

  Setup().rdoTimeDistanceItems->button(1)->click();
  EXPECT_TRUE(Item("mnuTimedRace")->isChecked());
}

TEST_F(SettingsDialogTest, EditsWriteBackAndApplyMarksOnlyWhatFails) {
  Item("mnuConfiguration")->trigger();
  const int32_t maxLapTime = MaxLapTime;
  Setup().edtMaxLapTime->clear();
  Setup().edtReportDigits->setText("4");
  Setup().edtLogPath->setText(dir_.filePath("logs") + "/");
  Setup().btnApply->click();
  EXPECT_EQ(MaxLapTime, maxLapTime);
  EXPECT_EQ(Setup().edtMaxLapTime->styleSheet(), "background-color: red;");
  EXPECT_EQ(Setup().edtReportDigits->styleSheet(), "");
  EXPECT_EQ(ReportDigits, 4);
  EXPECT_EQ(LogPath, dir_.filePath("logs") + "/");

  const struct {
    const char* typed;
    int32_t rows;
  } shading[] = {{"-3", 1}, {"0", 1}, {" ", 1}, {"5", 5}};
  for (const auto& c : shading) {
    Setup().edtRowsToShade->setText(c.typed);
    emit Setup().edtRowsToShade->textEdited(c.typed);
    EXPECT_EQ(RowsToShade, c.rows) << c.typed;
  }
  Leave(Setup().edtResultsDigits, "x");
  EXPECT_EQ(Setup().edtResultsDigits->styleSheet(), "background-color: red;");
  Leave(Setup().edtResultsDigits, "2");
  EXPECT_EQ(ResultsDigits, 2);
  EXPECT_EQ(Setup().edtResultsDigits->styleSheet(), "");
}

TEST_F(SettingsDialogTest, ValuesComeBackAfterSaveSettingsAndARestart) {
  Item("mnuConfiguration")->trigger();
  const bool shaded = Item("mnuShadeRows")->isChecked();
  Setup().ckShadeRows->click();
  Setup().edtReportDigits->setText("5");
  Setup().edtAddress->setCurrentText("10.1.1.9");
  Setup().btnApply->click();  // Apply saves the program settings
  Stop();
  Start();
  Item("mnuConfiguration")->trigger();
  EXPECT_EQ(Setup().ckShadeRows->isChecked(), !shaded);
  EXPECT_EQ(Setup().edtReportDigits->text(), "5");
  EXPECT_EQ(Setup().edtAddress->itemText(0), "10.1.1.9");
}

TEST_F(SettingsDialogTest, CalculatorAsksForWhatIsMissing) {
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.PaceLaps = 2;
  Item("mnuSetFuelEconomy")->trigger();
  Setup().edtFuelEconomy_G->setText("3.25");
  Setup().edtFuelEconomy_Y->setText("7");
  Setup().edtCapacity->setText("18.5");
  Setup().edtTotalLaps->setText("0");
  Setup().edtRaceDuration->setText("00:00:00");
  dialogs_.QueueInput(QString("00:00:00"));
  dialogs_.QueueInput(QString("0"));
  Setup().btnCalc->click();
  EXPECT_EQ(dialogs_.Texts().last(), "Race Distance or Duration must be entered");

  Setup().edtRaceDuration->setText("2:00:00");
  Setup().edtGreenLapTime->setText("40.000");
  Setup().edtYellowLapTime->setText("1:00.000");
  Setup().edtYellowLaps->setText("10");
  Setup().edtPitTime->setText("30");
  Setup().btnCalc->click();
  EXPECT_EQ(Setup().edtTotalLaps->text(), "175");
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 175);
  EXPECT_EQ(Setup().labETAGreen->text(), "2:00:10.000");
  EXPECT_EQ(Setup().labTotalLapswYellow->text(), "171L (5.9 PS)");
}

}  // namespace
}  // namespace tarvik
