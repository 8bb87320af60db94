// The pop-up menu commands of the pit lane monitor and the drive times report, chosen with the mouse
// from the menu a right click over the grid opens: the pit time prompts, the font, hiding a column, the
// drive window values, times as hours, the output commands and Close.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>

#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "shell/program_forms.h"
#include "strategy/drive_times_form.h"
#include "strategy/pit_lane_monitor_form.h"
#include "strategy_race_fixture.h"
#include "widget_mouse.h"

namespace tarvik {
namespace {

// Works two strategy windows through their pop-up menus as a user would, and checks the effect on
// the model values, the grid and the output. A window is opened from the main window's menu, then
// Choose right-clicks the grid and clicks an item by its object name. Any prompt, font or file
// answer must be queued before Choose, since the command takes it while it runs. Steps within a
// test build on one another, and Close comes last because it hides the window.
class StrategyWindowMenusTest : public StrategyWindowsTest {
 protected:
  // A right click on the grid's viewport at `at`, then a click on the item named `name` of the menu
  // that opens.
  static void Choose(QAbstractScrollArea& grid, const char* name, QPoint at = {}) {
    test::RightClick(*grid.viewport(), at);
    QMenu* menu = test::OpenMenu();
    // A failed assertion here leaves only Choose; the calling test runs on.
    ASSERT_NE(menu, nullptr) << name;
    for (QAction* item : menu->actions()) {
      if (item->objectName() == QLatin1String(name)) {
        // actionGeometry is in the menu's own coordinates, so the click goes to the menu widget.
        test::ClickWidget(*menu, Qt::LeftButton, menu->actionGeometry(item).center());
        return;
      }
    }
    // Closed before failing, so that the open pop-up does not get in the way of later steps.
    menu->close();
    FAIL() << name << " is not in the menu";
  }
  // At least 1, so that dividing by it is possible before a session has set a factor.
  static int Factor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
  QString SavedCsv(QAbstractScrollArea& grid) {
    const QString csv = dir_.filePath("saved.csv");
    dialogs_.QueueFileName(csv);
    Choose(grid, "mnuSaveCSV");
    QFile file(csv);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  QString Copied(QAbstractScrollArea& grid) {
    // Cleared first, so text left by an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    Choose(grid, "mnuCopyToClipboard");
    return QApplication::clipboard()->text();
  }
};

TEST_F(StrategyWindowMenusTest, PitLaneMonitorSetsThePitTimesFontAndOutputs) {
  form_->Item("mnuPitLaneMonitor")->trigger();
  ASSERT_NE(Forms.frmPitLaneMonitor, nullptr);
  TfrmPitLaneMonitor& monitor = *Forms.frmPitLaneMonitor;
  StringGrid& grid = *monitor.sgdResults;
  const int countDown = grid.Cells().FindColumn("CountDown");
  ASSERT_EQ(grid.ColWidth(countDown), 0);

  struct Case {
    std::optional<QString> answer;
    int32_t seconds;  // the minimum required pit time after the answer
  };
  // The cases run in this order on one monitor: the cancelled prompt must keep the 65 s set just
  // before it, and the empty answer resets the time to 0, which hides the column again.
  for (const Case& c : {Case{"1:05", 65}, Case{std::nullopt, 65}, Case{"", 0}, Case{"40.5", 40}}) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)").toStdString());
    dialogs_.QueueInput(c.answer);
    Choose(grid, "mnuMinimumRequiredPitTime");
    // Integer division drops fractions of a second, so the answer 40.5 is compared as 40.
    EXPECT_EQ(MinimumRequiredPitTime / Factor() / 1000, c.seconds);
    EXPECT_EQ(grid.ColWidth(countDown) > 0, c.seconds > 0) << "the count-down column follows the time";
  }
  dialogs_.QueueInput("12.5");
  Choose(grid, "mnuPitBoxToPitOut");
  // Here the half second must survive: 12.5 s is 12500 ms times the factor.
  EXPECT_EQ(PitBoxToPitOutTime, 12500 * Factor());

  const int pitIn = grid.Cells().FindColumn("PitIn");
  // Taken before the font changes, as the width to compare with.
  const int narrow = grid.ColWidth(pitIn);
  QFont big = grid.font();
  big.setPointSize(big.pointSize() + 10);
  dialogs_.QueueFont(big);
  Choose(grid, "mnuFont");
  EXPECT_EQ(grid.font().pointSize(), big.pointSize());
  EXPECT_GT(grid.ColWidth(pitIn), narrow) << "the widths follow the chosen font";

  EXPECT_TRUE(SavedCsv(grid).contains("PitIn"));
  EXPECT_TRUE(Copied(grid).contains("PitLane"));
  EXPECT_TRUE(Printed(monitor.findChild<QAction*>("mnuPrint")).contains("Pit Lane Monitor"));

  ASSERT_FALSE(monitor.Docked());
  ASSERT_TRUE(monitor.isVisible());
  Choose(grid, "mnuClose");
  EXPECT_FALSE(monitor.isVisible());
}

TEST_F(StrategyWindowMenusTest, DriveTimesSetTheDriveWindowHideAColumnShowHoursAndOutput) {
  FeedAll();
  AllCarsInTheTeam();
  form_->Item("mnuDriveTimes")->trigger();
  ASSERT_NE(Forms.frmDriveTimesReport, nullptr);
  TfrmDriveTimesReport& report = *Forms.frmDriveTimesReport;
  ReportTableView& grid = *report.dbgResults;
  ASSERT_TRUE(report.Report.Table);
  // Kept as the text to look for in the CSV, the clipboard and the printout further down.
  const QString driver = report.Report.Table->Value(0, "Driver").toString();

  dialogs_.QueueInput("5:00:00");
  Choose(grid, "mnuSetDriveWindow");
  EXPECT_EQ(report.Report.DriveTimeWindow, 5 * 3600000 * Factor());
  // The menu text shortens whole hours to 5h, while 3:30:00 below is shown in full.
  EXPECT_EQ(report.mnuSetDriveWindow->text(), "Set Drive Window (5h)");
  dialogs_.QueueInput(std::nullopt);
  Choose(grid, "mnuSetMaxInWindow");
  EXPECT_EQ(report.Report.DriveTimeMax, 4 * 3600000 * Factor()) << "a cancelled prompt keeps the value";
  dialogs_.QueueInput("3:30:00");
  Choose(grid, "mnuSetMaxInWindow");
  EXPECT_EQ(report.mnuSetMaxInWindow->text(), "Set Max in Window (3:30:00h)");
  ASSERT_TRUE(report.Report.Table) << "the table is built anew";
  // A second report that is never shown reads the settings back, so its values can only come from
  // what the first one saved.
  TfrmDriveTimesReport again;
  again.LoadSettings(nullptr, {});
  EXPECT_EQ(again.Report.DriveTimeWindow, 5 * 3600000 * Factor()) << "the values are saved";
  // Seven half hours, the 3:30:00 typed above.
  EXPECT_EQ(again.Report.DriveTimeMax, 7 * 1800000 * Factor());

  const int driverColumn = report.Report.Table->FieldIndex("Driver");
  ASSERT_GE(driverColumn, 0);
  ASSERT_GT(grid.columnWidth(driverColumn), 0);
  // Three pixels inside the column's left edge, in viewport coordinates as Choose expects; the
  // command hides the column under the click.
  const QPoint overDriver(grid.columnViewportPosition(driverColumn) + 3, 5);
  Choose(grid, "mnuHideColumn", overDriver);
  EXPECT_EQ(grid.columnWidth(driverColumn), 0) << "the column right-clicked is hidden";

  QFont big = grid.font();
  big.setPointSize(big.pointSize() + 10);
  dialogs_.QueueFont(big);
  Choose(grid, "mnuSetFont");
  EXPECT_EQ(grid.font().pointSize(), big.pointSize());
  EXPECT_EQ(report.font().pointSize(), big.pointSize());

  // The driver's name is expected in the output although its column was hidden above.
  EXPECT_TRUE(SavedCsv(grid).contains(driver));
  EXPECT_TRUE(Copied(grid).contains(driver));
  ExpectPrintedReport(report.mnuPrint, "Drive Times Report", {driver});

  const int total = report.Report.Table->FieldIndex("TotalTime");
  // Read before switching to hours; the colon shows that the cell starts out as a clock time.
  const QString clock = grid.model()->index(0, total).data().toString();
  ASSERT_TRUE(clock.contains(':')) << clock.toStdString();
  Choose(grid, "mnuShowHours");
  // The table keeps seconds and only the display changes, so 5400 would read 1.50.
  const QString hours =
      QString::number(report.Report.Table->Value(0, "TotalTime").toDouble() / 3600.0, 'f', 2);
  EXPECT_EQ(grid.model()->index(0, total).data().toString(), hours);
  EXPECT_TRUE(Copied(grid).contains(hours)) << "what is copied is what the grid shows";

  ASSERT_FALSE(report.Docked());
  Choose(grid, "mnuClose");
  EXPECT_FALSE(report.isVisible());
}

}  // namespace
}  // namespace tarvik
