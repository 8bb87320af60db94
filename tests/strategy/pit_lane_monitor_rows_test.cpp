// The pit lane monitor's rows from the view copy without a window: the cars in the pit lane with their
// time in the pit lane and the count down to the minimum, then the cars back out by their last stop;
// the menu's choices pick and order them.
#include "strategy/pit_lane_monitor_rows.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr int kNr = 1, kLap = 4, kPitIn = 8, kPitLane = 9, kCountDown = 10;

class PitLaneMonitorRowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    LiveSessionInfo.ElapsedTime = 3620;  // seconds; the session started at midnight
    PitStopDigits = 4;
    MinimumRequiredPitTime = 45000;
    PitLaneOrder = {TScoreboard{-1, 0}};
    // In the pit lane, in pit-lane order: 7 entered 20 s ago, 3 entered 30 s ago, 9 sits in its garage.
    AddCar("7", "IN PIT", Stop(10, 3600000, 0), true);
    AddCar("3", "In Pit", Stop(11, 3590000, 0), true);
    AddCar("9", "IN PIT", std::nullopt, true);
    // Back on the circuit after a stop; 2 has stopped crossing lines.
    AddCar("5", "Active", Stop(6, 3000000, 31500), false);
    AddCar("8", "Active", Stop(8, 3400000, 29000), false);
    AddCar("2", "(Active)", Stop(7, 3300000, 33000), false);
    AddCar("1", "Active", std::nullopt, false);
    ViewSessionInfo = LiveSessionInfo;
  }
  void TearDown() override { ResetModelGlobals(); }

  static TSectionTimes Stop(int32_t lap, int32_t pitIn, int32_t pitLaneTime) {
    TSectionTimes stop;
    stop.SectionIndex = lap;
    stop.StartElapsed = pitIn;
    stop.SectionTime = pitLaneTime;
    return stop;
  }
  void AddCar(const QString& number, const QString& status, std::optional<TSectionTimes> stop, bool inPitLane) {
    TCompetitorInfo car;
    car.Number = number;
    car.Status = status;
    car.Laps = 12;
    car.Rank = int32_t(Competitors.size() + 1);
    if (stop) car.PitStopTimes.append(*stop);
    Competitors.append(car);
    if (inPitLane) PitLaneOrder.append({int32_t(Competitors.size() - 1), 0});
  }
  static QStringList Numbers(const QList<QStringList>& rows) {
    QStringList numbers;
    for (const QStringList& row : rows) numbers.append(row.at(kNr));
    return numbers;
  }
};

TEST_F(PitLaneMonitorRowsTest, TheMenusChoicesPickAndOrderTheCars) {
  struct Case {
    const char* name;
    PitLaneMonitorOptions options;
    const char* numbers;
  };
  PitLaneMonitorOptions byPitIn, hideInactive, noLastStops, teamAndChecked;
  byPitIn.sortByPitIn = true;
  hideInactive.hideInactive = true;
  noLastStops.showLastStops = false;
  teamAndChecked.showAllCars = false;
  const Case cases[] = {
      {"pit lane in its order, then the last stops latest first", {}, "7 3 9 8 2 5"},
      {"pit lane by pit-in time, the garage car last", byPitIn, "3 7 9 8 2 5"},
      {"no garage car, no car that stopped running", hideInactive, "7 3 8 5"},
      {"the pit lane only", noLastStops, "7 3 9"},
      {"team cars 3 and 5 and the checked car 8", teamAndChecked, "3 8 5"},
  };
  TeamCars = "3,5";
  Competitors[4].Selected = true;  // car 8
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Numbers(PitLaneMonitorRows(c.options)).join(u' '), QString::fromLatin1(c.numbers));
  }
}

TEST_F(PitLaneMonitorRowsTest, AStopUnderWayCountsDownAndADoneStopShowsItsTime) {
  const QList<QStringList> rows = PitLaneMonitorRows({});
  ASSERT_EQ(rows.size(), 6);
  const QStringList& inPit = rows.at(0);
  EXPECT_EQ(inPit.at(0), "1");
  EXPECT_EQ(inPit.at(kLap), "10");
  EXPECT_EQ(inPit.at(kPitIn), "01:00:00.000");
  EXPECT_EQ(inPit.at(kPitLane), "20.000");
  EXPECT_EQ(inPit.at(kCountDown), "25.000");
  EXPECT_EQ(rows.at(1).at(kCountDown), "15.000");
  EXPECT_EQ(rows.at(2).at(kPitIn), "") << "the garage car has no stop";
  const QStringList& done = rows.at(5);
  EXPECT_EQ(done.at(0), "6");
  EXPECT_EQ(done.at(kNr), "5");
  EXPECT_EQ(done.at(kLap), "6");
  EXPECT_EQ(done.at(kPitLane), "31.500");
  EXPECT_EQ(done.at(kCountDown), "") << "a stop that is over counts down no more";
  // Past the minimum the count stays at 0; without a minimum there is no count.
  ViewSessionInfo.ElapsedTime = 3700;
  EXPECT_EQ(PitLaneMonitorRows({}).at(0).at(kCountDown), "0.000");
  MinimumRequiredPitTime = 0;
  EXPECT_EQ(PitLaneMonitorRows({}).at(0).at(kCountDown), "");
}

}  // namespace
}  // namespace tarvik
