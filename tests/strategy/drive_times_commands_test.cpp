// The drive times report's own commands, chosen from the menu a right click over its grid opens in the
// window the main window's "Drive Times" item opens over a fed race: times of day, the saved column
// layout, fewer stint columns, the class limits and the 90 % filter, the red flag time, the stints
// recorded twice (removed once the engineer agrees) and the drivers' ratings file.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "common/install_location.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/side_file_paths.h"
#include "model/stints.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/drivers_ini.h"
#include "shell/program_forms.h"
#include "strategy/drive_times_form.h"
#include "strategy_race_fixture.h"
#include "widget_mouse.h"

namespace tarvik {
namespace {

// Drives the report's commands as a user does: a fed race, the main window's menu item, then right
// clicks over the grid. Results are read in three places: the report's table for values, the grid
// for shown texts and column widths, and the ini and session files for what is saved. Session
// times are stored as milliseconds times the time factor, while the table holds seconds, so the
// tests convert between the two. Table rows and grid rows are numbered separately, and RowAt leads
// from a grid row to its table row. Dialog answers are queued before the command that asks for
// them.
class DriveTimesCommandsTest : public StrategyWindowsTest {
 protected:
  // The race is fed and the team's cars are set before the menu item is triggered, so the report
  // has rows as soon as it opens. The returned form is the one held in the global Forms.
  TfrmDriveTimesReport& Open() {
    FeedAll();
    AllCarsInTheTeam();
    form_->Item("mnuDriveTimes")->trigger();
    EXPECT_NE(Forms.frmDriveTimesReport, nullptr);
    EXPECT_TRUE(Forms.frmDriveTimesReport->Report.Table);
    return *Forms.frmDriveTimesReport;
  }
  // The item of the menu a right click at `at` over the grid opens, clicked.
  static void Choose(ReportTableView& grid, const char* name, QPoint at = {}) {
    // The position is in viewport coordinates and decides which column a column command works on;
    // left out, it is the top left corner.
    test::RightClick(*grid.viewport(), at);
    EXPECT_TRUE(test::ChooseMenuItem(name)) << name;
  }
  // At least 1, because the tests divide by it.
  static int Factor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
  static const MemTable& Table(const TfrmDriveTimesReport& report) { return *report.Report.Table; }
  // Gives a row of the table, not of the grid, or -1 when the driver has none.
  static int RowOf(const TfrmDriveTimesReport& report, const QString& driver) {
    const MemTable& table = Table(report);
    for (int row = 0; row < table.RowCount(); ++row)
      if (table.Value(row, "Driver").toString() == driver) return row;
    return -1;
  }
  // Looks the driver up by name at each call, so a rebuilt table with another row order does no
  // harm. A missing driver gives -1, which no real total can be.
  static double TotalOf(const TfrmDriveTimesReport& report, const QString& driver) {
    const int row = RowOf(report, driver);
    return row < 0 ? -1 : Table(report).Value(row, "TotalTime").toDouble();
  }
  // Takes a grid row, unlike RowOf, and returns the formatted text, which changes with the time of
  // day setting while the table's value stays in seconds.
  static QString Shown(const ReportTableView& grid, int gridRow, const char* field) {
    return grid.model()->index(gridRow, grid.Table()->FieldIndex(field)).data().toString();
  }
};

TEST_F(DriveTimesCommandsTest, TimesOfDayTheSavedLayoutAndFewerStintColumns) {
  TfrmDriveTimesReport& report = Open();
  ReportTableView& grid = *report.dbgResults;
  const double in = Table(report).Value(grid.RowAt(0), "Stint_1_In").toDouble();
  ASSERT_GT(in, 0);
  const QString elapsed = Shown(grid, 0, "Stint_1_In");
  // Start of session plus pit time in seconds, wrapped at midnight: a start at 82800 (23:00) and a
  // stint at 7200 give 90000, which wraps to 3600, or 01:00.
  const QString timeOfDay =
      FormatSeconds(std::fmod(LiveSessionInfo.StartTime / 1000.0 / Factor() + in, 86400.0), false, 0);
  // Were both texts equal, the switch below would prove nothing.
  ASSERT_NE(elapsed, timeOfDay);
  Choose(grid, "mnuTOD");
  EXPECT_EQ(Shown(grid, 0, "Stint_1_In"), timeOfDay);
  EXPECT_EQ(Shown(grid, 0, "TotalTime"),
            FormatSeconds(Table(report).Value(grid.RowAt(0), "TotalTime").toDouble(), true, 0))
      << "a duration stays a duration";
  Choose(grid, "mnuTOD");
  EXPECT_EQ(Shown(grid, 0, "Stint_1_In"), elapsed);

  const int driver = Table(report).FieldIndex("Driver");
  // The click lands 3 pixels inside the Driver column, because the command hides the column under
  // the mouse.
  Choose(grid, "mnuHideColumn", QPoint(grid.columnViewportPosition(driver) + 3, 5));
  ASSERT_EQ(grid.columnWidth(driver), 0);
  Choose(grid, "Savelayout1");
  EXPECT_TRUE(QFile::exists(DataFolder + "AF2_DriveTimesReport.dbg"));
  // The reset brings the column back, so its width of 0 after loading can come from the saved file
  // alone.
  Choose(grid, "mnuResetColumns");
  ASSERT_GT(grid.columnWidth(driver), 0);
  Choose(grid, "LoadLayout1");
  EXPECT_EQ(grid.columnWidth(driver), 0) << "the saved layout is back";

  // A stint count kept from an earlier, longer race gives columns no driver fills.
  report.Report.MaxStintID = 40;
  // Rebuilds the table with the count just set, which gives the columns up to Stint_40.
  report.toggleMenuItem(nullptr);
  ASSERT_TRUE(Table(report).HasField("Stint_40_In"));
  Choose(grid, "mnuResetStints");
  const int32_t needed = report.Report.MaxStintID;
  EXPECT_GT(needed, 0);
  EXPECT_LT(needed, 40);
  // The count is exact when the table has the column of the last needed stint and none for the
  // next.
  EXPECT_TRUE(Table(report).HasField(QStringLiteral("Stint_%1_In").arg(needed)));
  EXPECT_FALSE(Table(report).HasField(QStringLiteral("Stint_%1_In").arg(needed + 1)));
}

TEST_F(DriveTimesCommandsTest, TheChosenRowsClassGetsItsLimitsAndTheNinetyPercentFilterFollowsThem) {
  TfrmDriveTimesReport& report = Open();
  ReportTableView& grid = *report.dbgResults;
  const int driver = Table(report).FieldIndex("Driver");
  // The limit commands take their class from the chosen row, so a row is clicked first.
  test::ClickWidget(*grid.viewport(), Qt::LeftButton,
                    grid.visualRect(grid.model()->index(0, driver)).center());
  const QString cls = Table(report).Value(grid.RowAt(0), "Class").toString();
  ASSERT_FALSE(cls.isEmpty());
  double largest = 0;
  for (int row = 0; row < Table(report).RowCount(); ++row)
    if (Table(report).Value(row, "Class").toString() == cls)
      largest = std::max(largest, Table(report).Value(row, "TotalTime").toDouble());
  // A maximum that the class's longest driver has driven 90 % of.
  const int maximum = int(largest / 0.9);

  struct Case {
    const char* item;
    const char* section;
    const char* field;
    int seconds;
  };
  for (const Case& c : {Case{"mnuSetMaximumTime", "MaximumDriveTimes", "TimeToMax", maximum},
                        Case{"mnuSetMinimumTime", "MinimumDriveTimes", "TimeToMin", maximum / 2}}) {
    SCOPED_TRACE(c.item);
    dialogs_.QueueInput(FormatSeconds(c.seconds, false, 0));
    Choose(grid, c.item);
    // The file keeps the limit in session units: 4000 s with a factor of 1 is stored as 4000000.
    EXPECT_EQ(IniFile(SideFilePath("ClassColors.ini")).ReadInteger(c.section, cls, 0),
              c.seconds * 1000 * Factor());
    const MemTable& table = Table(report);
    for (int row = 0; row < table.RowCount(); ++row) {
      if (table.Value(row, "Class").toString() != cls) continue;
      // What is left is the limit less the total, so it turns negative for a driver beyond it.
      EXPECT_NEAR(table.Value(row, c.field).toDouble(), c.seconds - table.Value(row, "TotalTime").toDouble(),
                  1e-6);
    }
  }

  int expected = 0;
  const MemTable& table = Table(report);
  // Rows of other classes count as kept, since a limit was set for this class alone.
  for (int row = 0; row < table.RowCount(); ++row)
    if (table.Value(row, "Class").toString() != cls ||
        table.Value(row, "TotalTime").toDouble() >= 0.9 * maximum)
      ++expected;
  ASSERT_LT(expected, table.RowCount()) << "some drivers are below 90 %";
  // The item is a switch: the first choice filters the rows, the second shows them all again.
  Choose(grid, "mnuFilter90percent");
  EXPECT_EQ(grid.model()->rowCount(), expected);
  Choose(grid, "mnuFilter90percent");
  EXPECT_EQ(grid.model()->rowCount(), Table(report).RowCount());
}

TEST_F(DriveTimesCommandsTest, RedFlagTimeStintsRecordedTwiceAndTheDriversRatingsFile) {
  TfrmDriveTimesReport& report = Open();
  ReportTableView& grid = *report.dbgResults;
  TCompetitorInfo& car = Competitors[0];
  // Finds the first stint longer than 10 s, which leaves room for a red from its 2nd to its 4th
  // second. If there is none, k equals the size and the assertion stops the test.
  const qsizetype k =
      std::find_if(car.Stints.cbegin(), car.Stints.cend(),
                   [](const TStint& s) { return s.EndTime - s.StartTime > 10000 * Factor(); }) -
      car.Stints.cbegin();
  ASSERT_LT(k, car.Stints.size());
  // A copy, because the list is changed below and a reference into it could dangle.
  const TStint stint = car.Stints.at(k);
  const QString name = stint.DriverName;
  const double total = TotalOf(report, name);
  ASSERT_GT(total, 0);

  // Two seconds under red inside the stint.
  const int32_t redFrom = stint.StartTime + 2000 * Factor();
  TFlagInfo red;
  red.TrackStatus = "R";
  red.StartElapsed = redFrom;
  TFlagInfo green;
  green.TrackStatus = "G";
  green.StartElapsed = redFrom + 2000 * Factor();
  // Finds the first flag period that starts after the given time, which is where a new one belongs
  // in the ordered list.
  const auto after = [](int32_t elapsed) {
    return std::find_if(FlagPeriods.begin(), FlagPeriods.end(),
                        [elapsed](const TFlagInfo& p) { return p.StartElapsed > elapsed; });
  };
  ASSERT_EQ(after(redFrom), after(green.StartElapsed)) << "no flag change within the red";
  const qsizetype at = after(redFrom) - FlagPeriods.begin();
  // Both go in at the same index, green first, so that red ends up in front of it and the list
  // stays ordered by time.
  FlagPeriods.insert(at, green);
  FlagPeriods.insert(at, red);
  Choose(grid, "mnuExcludeRedTimes");
  EXPECT_DOUBLE_EQ(TotalOf(report, name), total - 2);
  Choose(grid, "mnuExcludeRedTimes");
  EXPECT_DOUBLE_EQ(TotalOf(report, name), total);

  // The same drive recorded a second time, under the next lap.
  TStint again = stint;
  // The start lap is all that differs; the driver and the times are the same, and that still has
  // to count as recorded twice.
  again.StartLap += 1;
  car.Stints.insert(k + 1, again);
  // The refreshed report counts the stint twice only once the changed list has been saved.
  SaveStints(true);
  Choose(grid, "mnuRefresh");
  ASSERT_DOUBLE_EQ(TotalOf(report, name), total + (stint.EndTime - stint.StartTime) / 1000.0 / Factor());
  // The session file's stint rows are written again only after the question is answered yes.
  const auto rows = [&car] {
    return SessionDatabase.QueryValue("SELECT COUNT(*) FROM Stints WHERE Number = ?1", {car.Number}).toInt();
  };
  const int rowsBefore = rows();
  const qsizetype stints = car.Stints.size();
  dialogs_.QueueAnswer(NoAnswerButton);
  Choose(grid, "mnuCleanDuplicates");
  EXPECT_TRUE(dialogs_.Texts().join(u' ').contains("Delete 1 stint(s) recorded twice"))
      << dialogs_.Texts().join(u'|').toStdString();
  EXPECT_EQ(rows(), rowsBefore);
  EXPECT_EQ(car.Stints.size(), stints) << "kept";
  dialogs_.QueueAnswer(YesButton);
  Choose(grid, "mnuCleanDuplicates");
  EXPECT_DOUBLE_EQ(TotalOf(report, name), total);
  EXPECT_EQ(rows(), car.Stints.size());
  EXPECT_EQ(rows(), rowsBefore - 1);
  Choose(grid, "mnuCleanDuplicates");  // nothing left to clean: said, nothing asked
  // The texts of all dialogs so far are joined, so only the end of the text belongs to the latest
  // one.
  EXPECT_TRUE(dialogs_.Texts().join(u'|').endsWith("No stint is recorded twice."))
      << dialogs_.Texts().join(u'|').toStdString();
  EXPECT_EQ(rows(), rowsBefore - 1);

  // Written before the command runs, so the saved file must carry this rating over and also hold
  // an entry for each driver in the table.
  DriversIni.WriteString("Driver Classification", name, "Gold");
  Choose(grid, "mnuSaveDriverClassifications");
  const IniFile saved(DataFolder + "Drivers.txt");
  EXPECT_EQ(saved.ReadString("Driver Classification", name, {}), "Gold") << "a rating is kept";
  for (int row = 0; row < Table(report).RowCount(); ++row) {
    const QString driver = Table(report).Value(row, "Driver").toString();
    EXPECT_TRUE(saved.ValueExists("Driver Classification", driver)) << driver.toStdString();
  }
}

}  // namespace
}  // namespace tarvik
