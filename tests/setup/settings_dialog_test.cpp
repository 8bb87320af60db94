// The settings dialog driven as its user drives it: opened through the main window's menu during a
// decoded race, its boxes clicked and mirrored, its edits left, its calculator and database page used,
// and its values back after Save Settings and a new start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include "grids/display_refresh_cycle.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "settings_dialog_fixture.h"
#include "setup/setup_form.h"
#include "shell/input_buffer.h"

namespace tarvik {
namespace {

// A key pressed in a widget as the keyboard delivers it (an ignored key goes on to the parents).
void Press(QWidget* widget, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
}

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
  EXPECT_EQ(Setup().labETAGreen->text(), "2:00:10.000");
  EXPECT_EQ(Setup().labTotalLapswYellow->text(), "171L (5.9 PS)");
}

// The calculator's figures are its own: typing its race laps and duration, leaving them and
// calculating leave the live session's race length (its laps to go) as the feed made it. The green
// and the yellow lap time boxes carry captions of their own colours.
TEST_F(SettingsDialogTest, CalculatorLeavesTheLiveSessionsRaceLengthAlone) {
  FeedRace();
  LiveSessionInfo.TotalLaps = 150;
  const double sessionLength = LiveSessionInfo.SessionLength;
  Item("mnuSetFuelEconomy")->trigger();
  auto* green = Setup().findChild<QLabel*>("labGreenLapTime");
  auto* yellow = Setup().findChild<QLabel*>("labYellowLapTime");
  ASSERT_TRUE(green && yellow);
  EXPECT_EQ(green->text(), "Laptime");
  EXPECT_EQ(yellow->text(), "Laptime");
  EXPECT_EQ(green->palette().color(QPalette::Window), QColor(Qt::green));
  EXPECT_EQ(yellow->palette().color(QPalette::Window), QColor(Qt::yellow));
  EXPECT_EQ(Setup().findChild<QLabel*>("labYellowLaps")->palette().color(QPalette::Window),
            QColor(Qt::yellow));

  Leave(Setup().edtTotalLaps, "123");
  Leave(Setup().edtRaceDuration, "1:30:00");
  Setup().edtGreenLapTime->setText("40.000");
  Setup().edtYellowLapTime->setText("1:00.000");
  Setup().edtYellowLaps->setText("10");
  Setup().btnCalc->click();
  EXPECT_NE(Setup().labETAGreen->text(), "00:00:00");
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 150);
  EXPECT_EQ(LiveSessionInfo.SessionLength, sessionLength);
  Setup().edtTotalLaps->setText("0");
  Setup().btnCalc->click();
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 150);
  Shot("settings_calculator");
}

// Apply stores the digits and times of every page, also of pages never opened, and marks none of their
// valid values; the status bar shows the characters waiting in the input buffer.
TEST_F(SettingsDialogTest, ApplyStoresEveryPagesEditsAndMarksOnlyWhatFails) {
  LiveSessionInfo.TimeFactor = 1;
  PitStopDigits = 2;
  MaxTrackTime = 90000;
  Item("mnuConfiguration")->trigger();
  Setup().edtLiveSectionDigits->setText("4");
  Setup().edtHoldTime->setText("2.5");
  Setup().findChild<QLineEdit*>("edtPitStopTime")->setText("25");
  Setup().btnApply->click();
  EXPECT_EQ(LiveSectionDigits, 4);
  EXPECT_EQ(HoldTime, 2500);
  EXPECT_EQ(PitStopTime, 25000);
  EXPECT_EQ(PitStopDigits, 2);
  EXPECT_EQ(MaxTrackTime, 90000);
  for (QLineEdit* edit : Setup().findChildren<QLineEdit*>())
    EXPECT_EQ(edit->styleSheet(), "") << edit->objectName().toStdString();

  Setup().edtHoldTime->setText("soon");
  Setup().btnApply->click();
  EXPECT_EQ(HoldTime, 2500);
  EXPECT_EQ(Setup().edtHoldTime->styleSheet(), "background-color: red;");

  // Leaving the Track map page's pit stop time applies as the button does.
  Setup().pgMain->setCurrentWidget(Setup().tabTrackmap);
  Leave(Setup().findChild<QLineEdit*>("edtPitStopTime"), "31.5");
  EXPECT_EQ(PitStopTime, 31500);

  AppendInput("$H\xa6waiting\r\n");
  form_->DisplayCycle->tmrStatusTimer();
  EXPECT_EQ(Setup().StatusPanel0->text(), QString::number(InputLength()));
}

// Esc and Cancel (clicked with the mouse) close the dialog without storing what was typed into the edit
// being typed; Enter and leaving the edit store it.
TEST_F(SettingsDialogTest, EscAndCancelDropTheValueBeingTyped) {
  ReportDigits = 3;
  Item("mnuConfiguration")->trigger();
  Setup().activateWindow();
  for (const bool cancel : {false, true}) {
    Setup().edtReportDigits->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(Setup().edtReportDigits->hasFocus());
    Setup().edtReportDigits->selectAll();
    Press(Setup().edtReportDigits, Qt::Key_2, "2");
    if (cancel)
      QTest::mouseClick(Setup().btnCancel, Qt::LeftButton);
    else
      Press(Setup().edtReportDigits, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Setup().isVisible());
    EXPECT_EQ(ReportDigits, 3) << (cancel ? "Cancel" : "Esc");
    Item("mnuConfiguration")->trigger();
    Setup().activateWindow();
    EXPECT_EQ(Setup().edtReportDigits->text(), "3");
  }
  Setup().edtReportDigits->setFocus();
  QApplication::processEvents();
  Setup().edtReportDigits->selectAll();
  Press(Setup().edtReportDigits, Qt::Key_2, "2");
  Press(Setup().edtReportDigits, Qt::Key_Return);
  Press(Setup().edtReportDigits, Qt::Key_Escape);
  EXPECT_EQ(ReportDigits, 2) << "confirmed by Enter before Esc";
}

}  // namespace
}  // namespace tarvik
