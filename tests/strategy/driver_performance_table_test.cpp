// The driver performance report: the counts of laps compared (halves to even), the answers to "Set #
// Laps To Compare", the titles, and a driver's row from the car's sorted laps, where untimed laps never
// enter an average.
#include "strategy/driver_performance_table.h"

#include "strategy_session_fixture.h"

namespace tarvik {
namespace {

// Checks how many laps are compared and what a driver's row makes of them. A count below 1 is a
// share of the laps, 1 means all and a larger one is a number of laps; the same value also makes
// the title. The second test feeds one car with two drivers and compares their averages with sums
// worked out by hand.
TEST(DriverPerformanceCountsTest, CountsAnswersAndTitles) {
  EXPECT_EQ(LapsToCompare(0.5, 9), 4) << "4.5 rounds to the even 4";
  EXPECT_EQ(LapsToCompare(0.5, 11), 6) << "5.5 rounds to the even 6";
  EXPECT_EQ(LapsToCompare(3, 7), 3);
  EXPECT_EQ(LapsToCompare(1, 7), 7) << "1 is all laps";
  struct Case {
    const char* answer;
    std::optional<double> count;
  };
  // "5%" and "0.05" mean the same share, while "50" without a sign is fifty laps. Text that is no
  // number gives no value.
  const Case answers[] = {{"5%", 0.05}, {"0.05", 0.05}, {"50", 50.0}, {"1", 1.0}, {"many", std::nullopt}};
  for (const Case& c : answers) EXPECT_EQ(ReadLapsToCompare(c.answer), c.count) << c.answer;
  EXPECT_EQ(TopTitle(3), "Top 3");
  EXPECT_EQ(TopTitle(0.5), "Top 50%");
  EXPECT_EQ(TopTitle(1), "Top 100%");
}

class DriverPerformanceReportTest : public test::StrategySessionTest {};

TEST_F(DriverPerformanceReportTest, RowsFromTheSortedLapsOfEachDriver) {
  TCompetitorInfo& car = AddCar("7", 8, {Stint("Ann", 1, 4, 0, 400), Stint("Bob", 5, 8, 400, 800)});
  // The empty first entry makes the index equal to the lap number.
  const QList<std::pair<QString, int64_t>> laps = {{"", 0},         {"Ann", 101000}, {"Ann", 99000},
                                                   {"Ann", 100000}, {"Ann", 0},      {"Bob", 98000},
                                                   {"Bob", 97000},  {"Bob", 103000}, {"Bob", 99500}};
  for (int lap = 1; lap <= 8; ++lap) {
    car.LapTimes[lap].Lap = lap;
    car.LapTimes[lap].Driver = laps.at(lap).first;
    car.LapTimes[lap].LapTime = laps.at(lap).second;
    car.LapTimes[lap].TrackStatus = lap == 3 ? "Y" : "G";
  }
  // Sorted by time, the untimed lap 4 last under its placeholder time.
  TLapTimesArray sorted;
  // Lap numbers by rising time, from lap 6 with 97.0 s to lap 7 with 103.0 s, both drivers mixed.
  for (int lap : {6, 5, 2, 8, 3, 1, 7, 4}) sorted.append(car.LapTimes.at(lap));
  sorted.last().LapTime = 3599999;
  car.SortedLaps = sorted;
  SaveStints(true);
  TeamCars = "7";
  DriverPerformanceReport report;
  report.CountA = 3;
  report.CountB = 4;
  RefreshReport(report, {});
  ASSERT_TRUE(report.Table);
  ASSERT_EQ(report.Table->RowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    const MemTable& t = *report.Table;
    SCOPED_TRACE(t.Value(row, "Driver").toString().toStdString());
    if (t.Value(row, "Driver") == "Ann") {
      EXPECT_EQ(t.Value(row, "Laps").toInt(), 4);
      // Lap 3 ran under "Y", which leaves three of Ann's four laps, the untimed one included.
      EXPECT_EQ(t.Value(row, "GL").toInt(), 3);
      EXPECT_DOUBLE_EQ(t.Value(row, "FastTime").toDouble(), 99);
      // (99 + 100 + 101) / 3 = 100, so the lap under "Y" does count here. Top_B needs four timed
      // laps and Ann has three, which gives 0.
      EXPECT_DOUBLE_EQ(t.Value(row, "Top_A").toDouble(), 100);
      EXPECT_DOUBLE_EQ(t.Value(row, "Top_B").toDouble(), 0) << "the untimed lap never counts as a fourth";
    } else {
      EXPECT_EQ(t.Value(row, "Laps").toInt(), 4);
      EXPECT_DOUBLE_EQ(t.Value(row, "FastTime").toDouble(), 97);
      EXPECT_DOUBLE_EQ(t.Value(row, "Top_B").toDouble(), (97 + 98 + 99.5 + 103) / 4.0);
    }
  }
}

}  // namespace
}  // namespace tarvik
