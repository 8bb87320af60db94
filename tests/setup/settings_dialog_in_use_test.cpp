// The settings dialog under the mouse, as an engineer uses it during a race: printing a report whose
// window was never opened, the Pit Stops page's units and pit stop time, and the Database page's table
// navigator and custom query.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <string>

#include "common/rounding.h"
#include "common/widgets/grid_printing.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "settings_dialog_fixture.h"

namespace tarvik {
namespace {

class SettingsDialogInUse : public SettingsDialogTest {
 protected:
  // A click on the tab of `page` in the tab bar of `pages`.
  static void ClickTab(QTabWidget* pages, QWidget* page) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
  }
  template <class Widget>
  Widget* Child(const char* name) const {
    auto* child = Setup().findChild<Widget*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QString LabelText(const char* name) const {
    const QLabel* label = Child<QLabel>(name);
    return label ? label->text() : QString();
  }
  // Clicks into the edit, selects its text and types over it.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Types over the edit's text and leaves it with Tab.
  static void TypeAndLeave(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // A click on the box's indicator (a box may stretch wider than its caption).
  static void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
  }
  static void ClickCell(QTableWidget& grid, int row, int col) {
    grid.scrollToItem(grid.item(row, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, col)).center());
  }
  // What a click on the print button wrote (to a PDF file, the print dialog answered OK).
  QString PrintedBy(QPushButton* button) {
    const QString pdf = dir_.filePath(button->objectName() + ".pdf");
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    dialogs_.QueuePrint(true);
    QTest::mouseClick(button, Qt::LeftButton);
    return test::PdfText(pdf);
  }
  void OpenDialog() {
    Item("mnuConfiguration")->trigger();
    Setup().activateWindow();
    QApplication::processEvents();
  }
  qint64 Rows(const QString& table) const {
    SessionDatabase.Settle();
    return SessionDatabase.QueryValue("SELECT COUNT(*) FROM " + table).toLongLong();
  }
};

// A report window the feed never refreshed (it was never opened) prints its rows: Print fills it first.
TEST_F(SettingsDialogInUse, PrintFillsAReportWhoseWindowWasNeverOpened) {
  FeedRace();
  OpenDialog();
  ClickTab(Setup().pgMain, Setup().tabReports);
  const struct {
    QWidget* page;
    const char* button;
    QWidget* window;
  } reports[] = {{Setup().tabF1, "btnF1Print", Forms.F1},
                 {Setup().tabF2, "btnF2Print", Forms.F2},
                 {Setup().tabF3, "btnF3Print", Forms.F3},
                 {Setup().tabF4, "btnF4Print", Forms.F4}};
  for (const auto& report : reports) {
    SCOPED_TRACE(report.button);
    ASSERT_FALSE(report.window->isVisible());
    ClickTab(Setup().pgReports, report.page);
    const QString printed = PrintedBy(Child<QPushButton>(report.button));
    ASSERT_FALSE(printed.isEmpty());
    // Every car's number stands in the report, alone or before its gap.
    QStringList missing;
    for (const TCompetitorInfo& car : Competitors) {
      const QRegularExpression number("(^|\\s)" + QRegularExpression::escape(car.Number) + "(\\s|\\(|$)",
                                      QRegularExpression::MultilineOption);
      if (!printed.contains(number)) missing << car.Number;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString() << "\n" << printed.toStdString();
    EXPECT_FALSE(report.window->isVisible());
  }
}

// The per-lap fuel and the fuel flow rate carry the unit the page shows them in.
TEST_F(SettingsDialogInUse, PitStopsPageNamesTheFuelUnits) {
  OpenDialog();
  const struct {
    bool metric;
    const char* perLap;
    const char* flow;
  } units[] = {{true, "L/Lap", "L/s"}, {false, "g/Lap", "gal/s"}};
  for (const auto& u : units) {
    ClickTab(Setup().pgMain, Setup().tabGeneral);
    if (Setup().ckMetric->isChecked() != u.metric) ClickBox(Setup().ckMetric);
    ASSERT_EQ(LiveSessionInfo.Metric, u.metric);
    ClickTab(Setup().pgMain, Setup().tabPitStops);
    EXPECT_EQ(LabelText("txtGallonsPerLap_G"), u.perLap);
    EXPECT_EQ(LabelText("txtGallonsPerLap_Y"), u.perLap);
    EXPECT_EQ(LabelText("labFuelFlowRateUnits"), u.flow);
  }
  Shot("settings_pit_stops_units");
}

// The pit stop time reads the same on the Pit Stops and the Track map page, whichever page it was typed
// on and however often the pages are shown again.
TEST_F(SettingsDialogInUse, PitStopTimeReadsTheSameOnBothPages) {
  FeedRace();
  ASSERT_GT(LiveSessionInfo.TimeDigits, 0);
  OpenDialog();
  auto* trackMapEdit = Child<QLineEdit>("edtPitStopTime");
  ASSERT_NE(trackMapEdit, nullptr);
  ClickTab(Setup().pgMain, Setup().tabPitStops);
  TypeAndLeave(Setup().edtPitTime, "30");
  EXPECT_EQ(PitStopTime, RoundToInt(30 * 1000.0 * LiveSessionInfo.TimeFactor));
  ClickTab(Setup().pgMain, Setup().tabTrackmap);
  ClickTab(Setup().pgMain, Setup().tabPitStops);
  EXPECT_EQ(Setup().edtPitTime->text(), trackMapEdit->text());
  ClickTab(Setup().pgMain, Setup().tabTrackmap);
  TypeAndLeave(trackMapEdit, "32");
  ClickTab(Setup().pgMain, Setup().tabPitStops);
  EXPECT_EQ(PitStopTime, RoundToInt(32 * 1000.0 * LiveSessionInfo.TimeFactor));
  EXPECT_EQ(Setup().edtPitTime->text(), trackMapEdit->text());
}

// The Tables grid shows each column of the table once; its navigator inserts a row and deletes the
// current one once the user confirmed it, both through bound writes reported in the status bar.
TEST_F(SettingsDialogInUse, TablesNavigatorInsertsAndDeletesRows) {
  FeedRace();
  OpenDialog();
  ClickTab(Setup().pgMain, Setup().tabDatabase);
  Setup().cbxTables->setCurrentText("FlagTimes");
  Setup().cbxTablesChange("FlagTimes");
  QTableWidget& grid = *Setup().dbgSelectedTable;
  QStringList shown;
  for (int c = 0; c < grid.columnCount(); ++c) shown << grid.horizontalHeaderItem(c)->text();
  SessionDatabase.Settle();
  Database reader;
  reader.Open(SessionDatabaseFileName(), Database::OpenMode::kReadOnly);
  EXPECT_EQ(shown, reader.ColumnNames("FlagTimes"));
  reader.Close();
  Shot("settings_tables_navigator");

  QToolButton* insert = Child<QToolButton>("nbInsert");
  ASSERT_NE(insert, nullptr);
  const qint64 before = Rows("FlagTimes");
  QTest::mouseClick(insert, Qt::LeftButton);
  EXPECT_EQ(Rows("FlagTimes"), before + 1);
  EXPECT_EQ(grid.rowCount(), before + 1);
  EXPECT_EQ(Setup().StatusPanel1->text(), "Row inserted.");
  // The new row is the current one; a cell of it opened with Edit stores what is typed on Post, and
  // Cancel drops it.
  const int row = grid.currentRow();
  ASSERT_GE(row, 0);
  const int status = shown.indexOf("TrackStatus");
  const QString typed = "Y'); DROP TABLE FlagTimes; --";
  for (const char* close : {"nbCancel", "nbPost"}) {
    ClickCell(grid, row, status);
    QTest::mouseClick(Child<QToolButton>("nbEdit"), Qt::LeftButton);
    ASSERT_NE(grid.indexWidget(grid.currentIndex()), nullptr) << "the cell's editor";
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::mouseClick(Child<QToolButton>(close), Qt::LeftButton);
    EXPECT_EQ(grid.indexWidget(grid.currentIndex()), nullptr);
    EXPECT_EQ(
        SessionDatabase.QueryValue("SELECT COUNT(*) FROM FlagTimes WHERE TrackStatus = ?1", {typed}).toInt(),
        close == std::string("nbPost") ? 1 : 0)
        << close;
  }

  // Delete asks first: No keeps the row, Yes deletes it.
  QTest::mouseClick(Child<QToolButton>("nbLast"), Qt::LeftButton);
  for (const DialogButton answer : {NoAnswerButton, YesButton}) {
    dialogs_.QueueAnswer(answer);
    QTest::mouseClick(Child<QToolButton>("nbDelete"), Qt::LeftButton);
    EXPECT_EQ(dialogs_.Texts().last(), "Delete record?");
    EXPECT_EQ(Rows("FlagTimes"), answer == YesButton ? before : before + 1);
  }
  EXPECT_EQ(grid.rowCount(), before);
  EXPECT_EQ(Setup().StatusPanel1->text(), "Row deleted.");
  QTest::mouseClick(Child<QToolButton>("nbFirst"), Qt::LeftButton);
  EXPECT_EQ(grid.currentRow(), 0);
  QTest::mouseClick(Child<QToolButton>("nbNext"), Qt::LeftButton);
  EXPECT_EQ(grid.currentRow(), before > 1 ? 1 : 0);
}

// A row inserted in FlagTimes in the middle of a race is the user's: the flag period going on keeps its
// statistics in the session's own row, and the inserted row stays as inserted.
TEST_F(SettingsDialogInUse, ARowInsertedDuringARaceLeavesTheFlagUpdatesToTheSessionsRow) {
  OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
  FeedSimOptions options = SmallRace();
  options.laps = 12;
  const FeedSimSession race = FeedSimulator(options).Generate();
  const auto feed = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) AppendInput(race.events[i].line);
    form_->ProcessInputTimer();
  };
  const qsizetype half = race.events.size() / 2;
  feed(0, half);
  ASSERT_FALSE(FlagPeriods.isEmpty());
  OpenDialog();
  ClickTab(Setup().pgMain, Setup().tabDatabase);
  Setup().cbxTables->setCurrentText("FlagTimes");
  Setup().cbxTablesChange("FlagTimes");
  QTest::mouseClick(Child<QToolButton>("nbInsert"), Qt::LeftButton);
  ASSERT_EQ(Setup().StatusPanel1->text(), "Row inserted.");
  const qint64 inserted = SessionDatabase.QueryValue("SELECT MAX(IDX) FROM FlagTimes").toLongLong();
  const int32_t greenBefore = FlagPeriods.last().GreenTime;

  feed(half, race.events.size() * 3 / 4);
  SessionDatabase.Settle();
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM FlagTimes WHERE IDX <> ?1", {inserted}).toInt(),
            FlagPeriods.size())
      << "a row per period";
  const TFlagInfo& last = FlagPeriods.last();
  ASSERT_NE(last.GreenTime, greenBefore) << "the flag statistics went on";
  EXPECT_TRUE(
      SessionDatabase.QueryValue("SELECT GreenTime FROM FlagTimes WHERE IDX = ?1", {inserted}).isNull());
  EXPECT_EQ(
      SessionDatabase
          .QueryValue("SELECT GreenTime FROM FlagTimes WHERE SessionCode = ?1 ORDER BY IDX DESC LIMIT 1",
                      {LiveSessionInfo.SessionCode})
          .toInt(),
      last.GreenTime);
}

// The custom query runs when its edit is left and on a double click on its caption, as on Enter; a
// statement already run is not run again by leaving the edit.
TEST_F(SettingsDialogInUse, CustomQueryRunsOnLeavingAndOnADoubleClickOnItsCaption) {
  FeedRace();
  OpenDialog();
  ClickTab(Setup().pgMain, Setup().tabDatabase);
  ClickTab(Setup().pgDatabaseTables, Setup().dbgCustomQuery->parentWidget());
  TypeInto(Setup().edtCustomQuery, "SELECT DISTINCT Number FROM Competitors");
  QTest::mouseClick(Setup().dbgCustomQuery->viewport(), Qt::LeftButton);
  EXPECT_EQ(Setup().dbgCustomQuery->rowCount(), Competitors.size());

  TypeInto(Setup().edtCustomQuery, "SELECT Number FROM Competitors LIMIT 2");
  QLabel* caption = Child<QLabel>("labCustomQuery");
  ASSERT_NE(caption, nullptr);
  QTest::mouseDClick(caption, Qt::LeftButton);
  EXPECT_EQ(Setup().dbgCustomQuery->rowCount(), 2);

  const qint64 flags = Rows("FlagTimes");
  dialogs_.QueueAnswer(YesButton);
  TypeInto(Setup().edtCustomQuery, "DELETE FROM FlagTimes");
  QTest::keyClick(Setup().edtCustomQuery, Qt::Key_Return);
  EXPECT_EQ(Rows("FlagTimes"), 0);
  const qsizetype questions = dialogs_.Calls().size();
  QTest::mouseClick(Setup().dbgCustomQuery->viewport(), Qt::LeftButton);
  EXPECT_EQ(dialogs_.Calls().size(), questions) << "left after Enter: not asked again";
  EXPECT_GT(flags, 0);
}

}  // namespace
}  // namespace tarvik
