// The drive times report's table from the session's Stints rows: totals, a running stint, a running row
// that has an end, the drive window sums at two moments of a 24-hour race, a driver's fourth stint, and
// car numbers that are values, never SQL.
#include "strategy/drive_times_table.h"

#include "model/session_database.h"
#include "strategy_session_fixture.h"

namespace tarvik {
namespace {

// Checks how stored stints turn into the report's rows. Each test puts cars and stints into the
// model, saves them with SaveStints, sets the session clock and refreshes; the refresh works from
// the saved rows, so a changed stint has no effect before it is saved. The report object lives
// through a whole test, and a second refresh therefore starts from the state the first one left.
// Clock and stint times are given in seconds, while the window and its maximum are in
// milliseconds.
constexpr double kHour = 3600;

class DriveTimesTableTest : public test::StrategySessionTest {
 protected:
  // A window and maximum of 0 turn the drive window off; the test that needs them sets its own.
  void SetUp() override {
    StrategySessionTest::SetUp();
    TeamCars = "7";
    report_.DriveTimeWindow = 0;
    report_.DriveTimeMax = 0;
  }
  void Clock(double seconds, double length = 24 * kHour) {
    ViewSessionInfo.ElapsedTime = seconds;
    ViewSessionInfo.SessionLength = length;
  }
  void Refresh() { RefreshDriveTimes(report_, options_); }
  double Value(const char* field, int row = 0) const { return report_.Table->Value(row, field).toDouble(); }

  DriveTimesReport report_;
  DriveTimesOptions options_;
};

TEST_F(DriveTimesTableTest, TotalsOfCompletedAndRunningStints) {
  AddCar("7", 20, {Stint("Ann", 1, 10, 1000, 4600)});
  SaveStints(true);
  Clock(5000);
  Refresh();
  ASSERT_TRUE(report_.Table);
  ASSERT_EQ(report_.Table->RowCount(), 1);
  EXPECT_DOUBLE_EQ(Value("Stint_1_In"), 1000);
  EXPECT_DOUBLE_EQ(Value("Stint_1_Out"), 4600);
  EXPECT_DOUBLE_EQ(Value("TotalTime"), 3600);
  EXPECT_EQ(report_.Table->Value(0, "Status").toString(), "COMPLETED");

  // An end lap and end time of 0 mark a stint that is still running. It counts up to the clock:
  // 5000 - 2000 = 3000.
  Competitors[0].Stints = {Stint("Ann", 1, 0, 2000, 0)};
  SaveStints(true);
  Refresh();
  EXPECT_DOUBLE_EQ(Value("TotalTime"), 3000) << "a running stint counts to the session clock";
  EXPECT_EQ(report_.Table->Value(0, "Status").toString(), "RUNNING");

  // Changes the stored row alone: it gets an end of 4000 s while its end lap stays 0, a mix that
  // the status marks with "!".
  SessionDatabase.Execute("UPDATE Stints SET EndTime=4000000 WHERE Number='7'");
  Refresh();
  EXPECT_EQ(report_.Table->Value(0, "Status").toString(), "COMPLETED!")
      << "stored as running but with an end";
  EXPECT_TRUE(report_.Table->Value(0, "TimeToMax").isNull()) << "a car of no known class has no limits";
}

TEST_F(DriveTimesTableTest, DriveWindowSumsOfA24HourRace) {
  report_.DriveTimeWindow = int32_t(6 * kHour * 1000);
  report_.DriveTimeMax = int32_t(4 * kHour * 1000);
  options_.projectTimeInWindow = false;
  AddCar("7", 20, {Stint("Ann", 1, 10, 1 * kHour, 3 * kHour)});
  SaveStints(true);
  struct Case {
    const char* name;
    double now;
    double timeInWindow;
  };
  const Case cases[] = {
      {"at 5 h the stint lies inside the trailing window", 5 * kHour, 2 * kHour},
      {"at 8 h it straddles the window's start and counts for the window only", 8 * kHour, 4 * kHour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clock(c.now);
    Refresh();
    EXPECT_DOUBLE_EQ(Value("TimeInWindow"), c.timeInWindow);
  }
  // The 2 h stint is still there, but a 5 h session is shorter than the 6 h window, so the sum is
  // 0.
  Clock(4 * kHour, 5 * kHour);
  Refresh();
  EXPECT_DOUBLE_EQ(Value("TimeInWindow"), 0) << "a session shorter than the window has no window rules";
}

TEST_F(DriveTimesTableTest, AFourthStintGrowsTheTableOnce) {
  // One less than the stints below, so the refresh has to find the higher count and build the
  // columns for it.
  report_.MaxStintID = 3;
  AddCar("7", 80,
         {Stint("Ann", 1, 10, 0, 100), Stint("Ann", 11, 20, 100, 200), Stint("Ann", 21, 30, 200, 300),
          Stint("Ann", 31, 40, 300, 400)});
  SaveStints(true);
  Clock(500);
  Refresh();
  EXPECT_EQ(report_.MaxStintID, 4);
  ASSERT_TRUE(report_.Table->HasField("Stint_4_Out"));
  EXPECT_DOUBLE_EQ(Value("Stint_1_In"), 300) << "reversed: the latest stint first";
  EXPECT_DOUBLE_EQ(Value("TotalTime"), 400);
}

TEST_F(DriveTimesTableTest, CarNumbersAreBoundValues) {
  AddCar("7", 20, {Stint("Ann", 1, 10, 0, 100)});
  AddCar("8", 20, {Stint("Bob", 1, 10, 0, 100)});
  SaveStints(true);
  Clock(500);
  // Pasted into a statement, this text would close the quote and add a condition that is true for
  // each row, and both cars would appear. Bound as a value it is merely a number that no car has.
  report_.CarList = {QStringLiteral("7\" OR \"1\"=\"1")};
  options_.holdCarList = true;  // keeps the list in a race
  Refresh();
  ASSERT_TRUE(report_.Table);
  EXPECT_EQ(report_.Table->RowCount(), 0);
}

}  // namespace
}  // namespace tarvik
