// The stint report's table from the live model: lap counts, running stints and the drive time inside
// the drive window.
#include "strategy/stint_times_table.h"

#include "strategy_session_fixture.h"

namespace tarvik {
namespace {

// Checks the stint report's figures against hand-made stints. One test fills the live model,
// refreshes a table and reads its fields by name; the other passes stint lists straight to
// StintTimeInWindow. Stint times are stored in milliseconds but durations come out in seconds,
// hence an hour of 3600 here.
constexpr double kHour = 3600;

class StintTimesTableTest : public test::StrategySessionTest {};

TEST_F(StintTimesTableTest, LapsOfACompletedAndOfARunningStint) {
  TCompetitorInfo& car = AddCar("7", 14, {Stint("Ann", 1, 9, 0, 900), Stint("Ann", 10, 40, 900, 4000)});
  // Set before the next AddCar, because this reference points into Competitors and an append may
  // move its elements.
  car.CurrentLap = 15;
  car.Rank = 3;
  TCompetitorInfo& running = AddCar("9", 14, {Stint("Bob", 10, 0, 1000, 0)});
  running.CurrentLap = 15;
  running.Rank = 2;
  // In seconds, unlike the stint times: Bob started at 1000 s, so his running stint lasts 1600 -
  // 1000 = 600 s.
  LiveSessionInfo.ElapsedTime = 1600;
  TeamCars = "7,9";
  auto table = CreateStintTimesTable("stints");
  QString carList;
  RefreshStintTimes(*table, carList, true, {true, false}, {});
  ASSERT_EQ(carList, "7,9");
  ASSERT_EQ(table->RowCount(), 3);
  EXPECT_EQ(table->Value(1, "Laps").toInt(), 31) << "laps 10 to 40";
  // The lap in progress is not counted: 15 - 10 = 5, laps 10 to 14.
  EXPECT_EQ(table->Value(2, "Laps").toInt(), 5) << "a running stint from lap 10 on lap 15";
  EXPECT_EQ(table->Value(2, "OutRank").toInt(), 2);
  EXPECT_DOUBLE_EQ(table->Value(2, "Duration").toDouble(), 600) << "grows with the session clock";
  EXPECT_EQ(table->Value(2, "Lap_OUT").toInt(), 0);
  EXPECT_TRUE(table->Value(2, "TOD_OUT").isNull()) << "no end time of day while the stint runs";
  EXPECT_DOUBLE_EQ(table->Value(1, "TimeInWindow").toDouble(), -1) << "the drive window is off";

  // With the first flag off the table follows TeamCar instead of the TeamCars list.
  RefreshStintTimes(*table, carList, true, {false, false}, {});
  EXPECT_EQ(table->RowCount(), 0) << "only the first team car, whose copy has no number yet";
  TeamCar.Number = "9";
  RefreshStintTimes(*table, carList, true, {false, false}, {});
  EXPECT_EQ(table->RowCount(), 1);
}

TEST_F(StintTimesTableTest, DriveTimeInsideTheWindow) {
  struct Case {
    const char* name;
    QList<TStint> stints;
    double expected;
  };
  const Case cases[] = {
      {"2 h ending 3 h before, 1 h of another driver, 1.5 h ending now",
       {Stint("Ann", 1, 20, 0, 2 * kHour), Stint("Bob", 21, 30, 2.5 * kHour, 3.5 * kHour),
        Stint("Ann", 31, 45, 3.5 * kHour, 5 * kHour)},
       3.5 * kHour},
      {"a single stint of 7 h counts one window", {Stint("Ann", 1, 70, 0, 7 * kHour)}, 6 * kHour},
      {"the part inside the window of a stint that began before it",
       {Stint("Ann", 1, 40, 0, 4 * kHour), Stint("Ann", 41, 80, 4 * kHour, 8 * kHour)},
       4 * kHour + 2 * kHour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TStint& last = c.stints.last();
    // Measured at the end of the last stint over a 6 h window, for that stint's driver only; Bob's
    // hour in the first case adds nothing.
    EXPECT_DOUBLE_EQ(StintTimeInWindow(c.stints, c.stints.size() - 1, last.EndTime, 6 * 3600000, 1,
                                       (last.EndTime - last.StartTime) / 1000.0),
                     c.expected);
  }
}

}  // namespace
}  // namespace tarvik
