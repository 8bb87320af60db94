// The fuel-and-stop model of the pit windows window on small cars: fuel left, next stop, pit windows,
// required and later stops, time in the pit lane, and the fuel stint recomputation after the minimum pit
// lane time changed.
#include "strategy/pit_window_calculation.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"
#include "model/pit_windows.h"

namespace tarvik {
namespace {

constexpr double kTrackLength = 2.5;  // miles: 0.5 gallons a lap at 5 mpg, 37 laps a tank of 18.5

class PitWindowCalculationTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    session_.RunType = "R";
    session_.TrackLength = kTrackLength;
    session_.TotalLaps = 100;
    session_.PaceLaps = 2;
    session_.TimeFactor = 1;
    LiveSessionInfo = session_;
  }
  void TearDown() override { ResetModelGlobals(); }

  // A car on lap `laps` whose fuel count grows 0.5 a lap under green from 0 at each refuelling lap.
  static TCompetitorInfo Car(int laps, QList<int> refuelLaps = {}) {
    TCompetitorInfo car;
    car.Number = "7";
    car.Laps = laps;
    car.CurrentLap = laps + 1;
    car.FuelCapacity = 18.5;
    car.FuelEconomyGreen = 5;
    car.FuelEconomyYellow = 10;
    for (int lap = 0; lap <= laps; ++lap) {
      TLapTimes record;
      record.TrackStatus = "G";
      record.FuelUsed = lap == 0 || refuelLaps.contains(lap) ? 0 : car.LapTimes.at(lap - 1).FuelUsed + 0.5;
      car.LapTimes.append(record);
    }
    return car;
  }
  static void AddStop(TCompetitorInfo& car, int lap, int pitLaneMs) {
    TSectionTimes stop;
    stop.SectionIndex = lap;
    stop.SectionTime = pitLaneMs;
    stop.ElapsedTime = 100000 * lap;
    car.PitStopTimes.append(stop);
    car.LastPitLap = lap;
  }

  TSessionInfo session_;
};

TEST_F(PitWindowCalculationTest, FuelLeftAndNextStopLap) {
  struct Case {
    const char* name;
    TCompetitorInfo car;
    std::optional<double> fuel;
    int next;
  };
  TCompetitorInfo overCapacity = Car(10);
  overCapacity.LapTimes[10].FuelUsed = 19;
  TCompetitorInfo noEconomy = Car(10);
  noEconomy.FuelEconomyGreen = 0;
  TCompetitorInfo justRefuelled = Car(10, {10});
  justRefuelled.LastPitLap = 10;
  TCompetitorInfo notYetCounted = Car(10);  // the last lap's count is still 0: the lap before counts
  notYetCounted.LapTimes[10].FuelUsed = 0;
  const Case cases[] = {
      {"half a tank used", Car(10), 18.5 - 5.0, 10 + 27},
      {"just refuelled", justRefuelled, 18.5, 10 + 37},
      {"fuel above capacity", overCapacity, 18.5 - 19, 11},
      {"no green economy", noEconomy, std::nullopt, 10},
      {"count of the last lap missing", notYetCounted, 18.5 - 4.5, 10 + 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FuelLeft(c.car), c.fuel);
    EXPECT_EQ(NextStopLap(c.car, session_), c.next);
  }
}

TEST_F(PitWindowCalculationTest, WindowsRequiredAndLaterStopsOfARace) {
  TCompetitorInfo car = Car(10);
  UpdateCarPitWindows(car);  // (100 + 2) / 37 laps a tank: 2 stops, at the latest on laps 26 and 63
  ASSERT_EQ(car.PitWindowLaps, (QList<int32_t>{26, 63}));
  const int32_t final = PitWindowFinalLap(car, session_, false);
  EXPECT_EQ(final, 100);
  const int32_t next = NextStopLap(car, session_);
  ASSERT_EQ(next, 37);
  const PitWindow window = PitWindowOf(car.PitWindowLaps, next);
  EXPECT_EQ(window.firstLap, 26);
  EXPECT_EQ(window.entry, 0);
  EXPECT_EQ(RequiredStops(car.PitWindowLaps, next, final), 2);
  EXPECT_EQ(LaterStopLaps(car, session_, next, final), (QList<int32_t>{74}));
  EXPECT_EQ(LaterStopLaps(car, session_, next, 111), (QList<int32_t>{74}))
      << "a tank that lasts to the final lap plans no stop on it";
  EXPECT_EQ(PitWindowOf(car.PitWindowLaps, 74).firstLap, 63);
  EXPECT_EQ(RequiredStops(car.PitWindowLaps, 100, final), 0) << "a car that reaches the flag needs no stop";

  // Before its first pit-window lap: the window runs from lap 1 and one more stop is needed.
  EXPECT_EQ(PitWindowOf(car.PitWindowLaps, 20).firstLap, 1);
  EXPECT_EQ(PitWindowOf(car.PitWindowLaps, 20).entry, -1);
  EXPECT_EQ(RequiredStops(car.PitWindowLaps, 20, final), 3);
  // No pit-window laps yet: one stop counts, its window from lap 1, and no later stops are drawn.
  TCompetitorInfo fresh = Car(10);
  EXPECT_EQ(RequiredStops(fresh.PitWindowLaps, next, final), 1);
  EXPECT_EQ(PitWindowOf(fresh.PitWindowLaps, next).firstLap, 1);
  EXPECT_TRUE(LaterStopLaps(fresh, session_, next, final).isEmpty());
  // A tank that gives no lap ends the later stops instead of repeating one lap for ever.
  car.FuelCapacity = 0.1;
  EXPECT_TRUE(LaterStopLaps(car, session_, next, final).isEmpty());
}

TEST_F(PitWindowCalculationTest, FinalLapOfTheCar) {
  TCompetitorInfo car = Car(40);
  car.LapsToGo = 55;
  EXPECT_EQ(PitWindowFinalLap(car, session_, true), 95) << "its own projection";
  EXPECT_EQ(PitWindowFinalLap(car, session_, false), 100);
  TCompetitorInfo standing = Car(0);
  EXPECT_EQ(PitWindowFinalLap(standing, session_, true), 100) << "a car with 0 laps takes the session's";
  session_.TotalLaps = 0;
  session_.LeaderLap = 30;
  session_.ProjectedLapsToGo = 41;
  EXPECT_EQ(PitWindowFinalLap(car, session_, false), 70);
}

TEST_F(PitWindowCalculationTest, TotalPitLaneTimeAndTimeInPit) {
  TCompetitorInfo car = Car(20);
  AddStop(car, 5, 31000);
  AddStop(car, 12, 29500);
  AddStop(car, 25, 40000);  // a stop beyond the car's laps does not count yet
  EXPECT_EQ(TotalPitLaneTime(car), 60500);

  car.Status = "In Pit";
  session_.TrackStatus = "G";
  session_.StartTime = 1000;
  session_.ElapsedOffset = 500;
  session_.ElapsedTime = 130;
  car.PitStopTimes.last().StartElapsed = 1000 + 500 + 100500;
  EXPECT_EQ(TimeInPit(car, session_), 30.0) << "entered at 100 s (the milliseconds dropped)";
  session_.TrackStatus = "K";
  EXPECT_EQ(TimeInPit(car, session_), std::nullopt) << "not after the checkered flag";
  session_.TrackStatus = "Y";
  car.Status = "Active";
  EXPECT_EQ(TimeInPit(car, session_), std::nullopt);
}

TEST_F(PitWindowCalculationTest, MinimumPitLaneTimeRecomputesTheCurrentFuelStint) {
  // Refuelling stops on lap 4 (50 s) and lap 8 (40 s), the car on lap 12.
  const auto car = [] {
    TCompetitorInfo c = Car(12, {4, 8});
    AddStop(c, 4, 50000);
    AddStop(c, 8, 40000);
    return c;
  };
  struct Case {
    const char* name;
    int32_t minimum;
    QList<double> fuelFromLap4;  // laps 4 to 12
  };
  const Case cases[] = {
      {"both stops meet 30 s: nothing changes", 30000, {0, 0.5, 1, 1.5, 0, 0.5, 1, 1.5, 2}},
      {"45 s passes over the 40 s stop; lap 4 keeps its reset", 45000, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}},
      {"no stop meets 60 s: counted from lap 1", 60000, {2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCompetitorInfo recomputed = car();
    RecomputeFuelStint(recomputed, c.minimum, kTrackLength);
    QList<double> fuel;
    for (int lap = 4; lap <= 12; ++lap) fuel.append(recomputed.LapTimes.at(lap).FuelUsed);
    EXPECT_EQ(fuel, c.fuelFromLap4);
  }
  // A yellow lap before a lap makes that lap burn at the yellow economy (0.25 a lap).
  TCompetitorInfo yellow = car();
  yellow.LapTimes[9].TrackStatus = "Y";
  RecomputeFuelStint(yellow, 45000, kTrackLength);
  EXPECT_DOUBLE_EQ(yellow.LapTimes.at(10).FuelUsed, 2.5 + 0.25);
}

}  // namespace
}  // namespace tarvik
