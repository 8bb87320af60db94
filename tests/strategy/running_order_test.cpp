// The running order's rows (track order, the safety car's queue under caution, the cars left out) and
// its line order (pit-in crossings, blending cars, the leader on the road, hidden cars).
#include "strategy/running_order.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"

namespace tarvik {
namespace {

class RunningOrderTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ViewSessionInfo.RunType = "R";
    ViewSessionInfo.TrackStatus = "G";
    ViewSessionInfo.TimeFactor = LiveSessionInfo.TimeFactor = 1;
    ViewSessionInfo.ElapsedTime = 1000;
    TrackPositionOrder.resize(1);
    order_.FillGrid = [this] { ++fills_; };
  }
  void TearDown() override { ResetModelGlobals(); }

  // A car on track at the next track position, its last crossing `ago` time units before now.
  TCompetitorInfo& AddCar(const QString& number, const QString& status = "Active", int64_t ago = 1000) {
    TCompetitorInfo car;
    car.Number = number;
    car.Status = status;
    car.Driver = "Ann " + number;
    car.LapTime = 60000;
    car.Laps = 10;
    car.CurrentLap = 11;
    car.Rank = static_cast<int32_t>(Competitors.size()) + 1;
    car.LinePositionRank = car.Rank + 10;
    car.Telemetry.LastLineTOD = static_cast<int32_t>(1000000 - ago);
    car.Telemetry.LastLine = status == "Active" ? "T1" : "PI";
    car.TrackPosition = static_cast<int32_t>(TrackPositionOrder.size());
    Competitors.append(car);
    TrackPositionOrder.append({static_cast<int32_t>(Competitors.size() - 1), 0});
    return Competitors.last();
  }
  QStringList Rows() const {
    QStringList numbers;
    for (qsizetype i = 1; i < order_.RunningOrderRows.size(); ++i)
      numbers << order_.RunningOrderRows[i].Number;
    return numbers;
  }
  QStringList LineOrder() const {
    QStringList numbers;
    for (qsizetype i = 1; i < order_.LineOrder.size(); ++i) numbers << order_.LineOrder[i].Number;
    return numbers;
  }
  // Starts the line order with these cars.
  void StartLineOrder(const QStringList& numbers) {
    order_.LineOrder = {TRunningOrderDetail{}};
    for (const QString& number : numbers) order_.LineOrder.append({.Number = number});
  }
  TCompetitorInfo& Car(const QString& number) {
    for (TCompetitorInfo& car : Competitors) {
      if (car.Number == number) return car;
    }
    throw std::logic_error("no such car");
  }

  TRunningOrder order_;
  int fills_ = 0;
};

TEST_F(RunningOrderTest, UnderGreenTheRowsFollowTrackOrderWithoutServiceCars) {
  for (const char* number : {"3", "F1", "E7", "12", "M2", "S9", "W4", "X8", "SC"}) AddCar(number);
  AddCar("21", "In Pit");
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"3", "12", "21"}));
  EXPECT_EQ(fills_, 1);
  const TRunningOrderDetail& first = order_.RunningOrderRows[1];
  EXPECT_EQ(first.DriverName, "Ann 3");
  EXPECT_EQ(first.Lap, 11) << "the lap in progress";
  EXPECT_EQ(first.Position, 11) << "Live Rank: the line position rank";
  EXPECT_DOUBLE_EQ(first.LastLapValue, 60.0);
  EXPECT_EQ(first.TrackOrPit, "T");
  EXPECT_EQ(order_.RunningOrderRows[3].TrackOrPit, "P");

  order_.Options.LiveRank = false;
  order_.Options.ShowLastName = true;
  order_.RefreshRunningOrder();
  EXPECT_EQ(order_.RunningOrderRows[1].Position, 1);
  EXPECT_EQ(order_.RunningOrderRows[1].DriverName, "3");
  order_.Options.WindowVisible = false;
  order_.RefreshRunningOrder();
  EXPECT_EQ(order_.RunningOrderRows[1].Position, 11) << "a hidden window shows the line position rank";
}

TEST_F(RunningOrderTest, UnderCautionTheQueueStartsAtTheSafetyCar) {
  ViewSessionInfo.TrackStatus = "Y";
  AddCar("7");
  AddCar("8");
  AddCar("9", "In Pit");
  AddCar("SC1").Class = "Safety";
  AddCar("10");
  AddCar("11");
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"10", "11", "7", "8", "9"}))
      << "behind the safety car, then the cars ahead of it, then the pit lane";
}

// The cars that pass around: under caution those the safety car has not picked up, whatever "Caution
// Only" says; under green, with it unchecked, the cars on track a lap or more down; never while a
// start-grid or restart order is shown.
TEST_F(RunningOrderTest, PassingAroundAreTheCarsAheadOfTheSafetyCarOrLappedUnderGreen) {
  ViewSessionInfo.TrackStatus = "Y";
  AddCar("7").LapsBLeader = 1;
  AddCar("8");
  AddCar("9", "In Pit").LapsBLeader = 1;
  AddCar("SC1").Class = "Safety";
  AddCar("10").LapsBLeader = 1;
  order_.RefreshRunningOrder();
  ASSERT_EQ(Rows(), QStringList({"10", "7", "8", "9"}));
  const auto passing = [this](bool cautionOnly) {
    QStringList numbers;
    for (int row = 0; row < order_.RunningOrderRows.size(); ++row)
      if (order_.PassesAround(row, cautionOnly)) numbers << order_.RunningOrderRows[row].Number;
    return numbers;
  };
  EXPECT_EQ(passing(true), QStringList({"7", "8"}));
  EXPECT_EQ(passing(false), QStringList({"7", "8"})) << "the lapped car in the queue does not pass around";

  ViewSessionInfo.TrackStatus = "G";
  order_.RefreshRunningOrder();
  EXPECT_EQ(passing(true), QStringList());
  EXPECT_EQ(passing(false), QStringList({"7", "10"})) << "lapped and on track; not the car in the pit lane";
  order_.GridOrderLapIndex = 0;
  EXPECT_EQ(passing(false), QStringList());
}

TEST_F(RunningOrderTest, EmergencyAndInactiveCarsFollowTheirOptions) {
  AddCar("1");
  AddCar("E5");
  AddCar("2", "Active", 70000);  // no crossing for longer than its last lap
  AddCar("E6", "Active", 70000);
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"1"})) << "under green no emergency car; car 2 is inactive";

  ViewSessionInfo.TrackStatus = "Y";
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"1", "E5", "E6"})) << "emergency cars are exempt from the inactivity test";
  order_.Options.ExcludeEmergencyCars = true;
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"1", "E5"})) << "the inactivity test now applies to emergency cars";
  order_.Options.HideInactive = false;
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"1", "2"}));
}

TEST_F(RunningOrderTest, PauseMarksTheCaptionOnceAndKeepsTheRows) {
  AddCar("1");
  order_.RefreshRunningOrder();
  order_.Options.Pause = true;
  AddCar("2");
  order_.RefreshRunningOrder();
  order_.RefreshRunningOrder();
  EXPECT_EQ(order_.Caption, "PAUSED - Running Order");
  EXPECT_EQ(Rows(), QStringList({"1"}));
  order_.Options.Pause = false;
  order_.RefreshRunningOrder();
  EXPECT_EQ(order_.Caption, "Running Order");
  EXPECT_EQ(Rows(), QStringList({"1", "2"}));

  TrackPositionOrder.clear();
  order_.Options.ShowLastCarOnLap = true;
  order_.RefreshRunningOrder();
  EXPECT_EQ(order_.Caption, "Running Order") << "an empty track order leaves the window untouched";
  EXPECT_EQ(fills_, 2);
}

TEST_F(RunningOrderTest, PlacesChangedCountAgainstTheLineOrderWithBlendLine) {
  for (const char* number : {"1", "2", "3"}) AddCar(number);
  StartLineOrder({"3", "1", "2"});
  order_.Options.BlendLine = true;
  order_.RefreshRunningOrder();
  EXPECT_EQ(order_.RunningOrderRows[1].PlacesChanged, -1);
  EXPECT_EQ(order_.RunningOrderRows[2].PlacesChanged, -1);
  EXPECT_EQ(order_.RunningOrderRows[3].PlacesChanged, 2);
}

// The line order after a set of crossings: pit-in crossings send a car to the end, blending cars
// take their place behind the car ahead on track, the first car's pit-in turns the order to the
// leader on the road.
TEST_F(RunningOrderTest, TheLineOrderFollowsPitInAndBlendLineCrossings) {
  for (const char* number : {"1", "2", "3", "4", "5"}) AddCar(number);
  OnTrackOrder = TrackPositionOrder;
  Car("4").Laps = 11;  // the leader on the road
  order_.RunningOrderRows = {TRunningOrderDetail{}, {.Number = "1"}};

  order_.UpdateLineOrder(Car("2"));
  EXPECT_TRUE(order_.LineOrder.isEmpty()) << "nothing while the line order is not started";

  StartLineOrder({"1", "2", "3", "4", "5"});
  Car("2").Telemetry.LastLine = "PI";
  Car("2").Telemetry.LastLineStatus = "Y";
  order_.UpdateLineOrder(Car("2"));
  EXPECT_EQ(LineOrder(), QStringList({"1", "3", "4", "5", "2"}));
  EXPECT_EQ(order_.LineOrder.last().LineName, "PI");
  EXPECT_EQ(order_.LineOrder.last().CrossingFlag, "Y");
  EXPECT_EQ(order_.LineOrder.last().Lap, 10);

  order_.UpdateLineOrder(Car("1"));
  EXPECT_EQ(LineOrder(), QStringList({"4", "5", "2", "1", "3"})) << "turned round to the road leader";

  // Car 2 blends in behind car 5, which is ahead of it on track.
  Car("2").TrackPosition = 4;
  TrackPositionOrder[3].Slot = 4;  // car 5 at track position 3
  order_.UpdateBlendedFreeze(Car("2"));
  EXPECT_EQ(LineOrder(), QStringList({"4", "5", "2", "1", "3"}));
  // Car 3 blends in behind car 4.
  Car("3").TrackPosition = 2;
  TrackPositionOrder[1].Slot = 3;
  order_.UpdateBlendedFreeze(Car("3"));
  EXPECT_EQ(LineOrder(), QStringList({"4", "3", "5", "2", "1"}));
  // Car 1 leads on track.
  TrackPositionOrder[1].Slot = 0;
  order_.UpdateBlendedFreeze(Car("1"));
  EXPECT_EQ(LineOrder(), QStringList({"1", "4", "3", "5", "2"}));

  // A car whose car ahead on track is not in the line order is appended and left at the end.
  AddCar("6");
  AddCar("7");
  order_.UpdateBlendedFreeze(Car("7"));
  EXPECT_EQ(order_.Caption, "Could not find prior Car");
  EXPECT_EQ(LineOrder(), QStringList({"1", "4", "3", "5", "2", "7"}));
}

// Under caution the cars of one lap queue round the circuit: the first car's pit-in turns the line order
// to the car furthest round on the leading lap (the higher timing line), and on the same line to the
// one that crossed it first.
TEST_F(RunningOrderTest, OnTheLeadingLapTheRoadLeaderIsFurthestRoundThenFirstAcross) {
  struct Case {
    const char* name;
    int lineOf3, lineOf4;
    int64_t agoOf3, agoOf4;
    QStringList order;
  };
  const Case cases[] = {
      {"car 3 a line further round", 2, 1, 1000, 5000, {"3", "4", "1"}},
      {"car 4 a line further round", 1, 2, 5000, 1000, {"4", "1", "3"}},
      {"same line, car 3 across first", 2, 2, 5000, 1000, {"3", "4", "1"}},
      {"same line, car 4 across first", 2, 2, 1000, 5000, {"4", "1", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModelGlobals();
    TrackPositionOrder.resize(1);
    AddCar("1").Laps = 9;  // a lap down: never the leader
    for (const char* number : {"3", "4"}) {
      TCompetitorInfo& car = AddCar(number);
      const bool three = number[0] == '3';
      car.Telemetry.TimeLineIndex = three ? c.lineOf3 : c.lineOf4;
      car.Telemetry.LastLineTOD = static_cast<int32_t>(1000000 - (three ? c.agoOf3 : c.agoOf4));
    }
    OnTrackOrder = TrackPositionOrder;
    order_.RunningOrderRows = {TRunningOrderDetail{}, {.Number = "1"}};
    StartLineOrder({"1", "3", "4"});
    Car("1").Telemetry.LastLine = "PI";
    Car("1").Telemetry.LastLineStatus = "Y";
    order_.UpdateLineOrder(Car("1"));
    EXPECT_EQ(LineOrder(), c.order);
  }
}

TEST_F(RunningOrderTest, AListedCarLeavesTheLineOrderAloneWhileNoRowsAreShown) {
  AddCar("1");
  StartLineOrder({"1", "2"});
  order_.UpdateLineOrder(Car("1"));
  EXPECT_EQ(LineOrder(), QStringList({"1", "2"}));
}

TEST_F(RunningOrderTest, SetLeaderRotatesAndAnUnknownCarComesBackRound) {
  StartLineOrder({"1", "2", "3", "4"});
  order_.SetLeader(" 3 ");
  EXPECT_EQ(LineOrder(), QStringList({"3", "4", "1", "2"}));
  order_.SetLeader("99");
  EXPECT_EQ(LineOrder(), QStringList({"3", "4", "1", "2"}));
  EXPECT_EQ(fills_, 2);
}

TEST_F(RunningOrderTest, HidingACarTakesItOutOfEveryOrder) {
  AddCar("1");
  AddCar("2");
  StartLineOrder({"1", "2"});
  order_.FreezeOrder = order_.LineOrder;
  order_.HideCar("2");
  EXPECT_EQ(LineOrder(), QStringList({"1"}));
  EXPECT_EQ(order_.FreezeOrder.size(), 2);
  EXPECT_EQ(Car("2").Status, "(Active)");
  order_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"1"}));
}

// During a replay the view shows another table: the live order's slot names the car, whose view
// record is found by number even where the slots differ.
TEST_F(RunningOrderTest, ALiveSlotIsReadThroughTheCarsNumberInTheViewTable) {
  AddCar("1");
  AddCar("2");
  ReplayState.Competitors = {Competitors[1], Competitors[0]};
  ReplayState.Competitors[0].Driver = "Replayed 2";
  ViewCompetitors = &ReplayState.Competitors;
  order_.RefreshRunningOrder();
  ASSERT_EQ(Rows(), QStringList({"1", "2"}));
  EXPECT_EQ(order_.RunningOrderRows[2].DriverName, "Replayed 2");
}

TEST_F(RunningOrderTest, FreezeAndGridOrdersComeFromTheLapLines) {
  AddCar("1");
  AddCar("2", "In Pit");
  TLineCrossings line;
  line.Number = "SF";
  for (const char* number : {"2", "1", "W1"}) {
    TCrossingInfo crossing;
    crossing.Number = number;
    crossing.ElapsedTime = 5000 + 100 * line.Crossings.size();
    crossing.TrackStatus = "Y";
    crossing.CrossingStatus = QString(number) == "2" ? "P" : "T";
    crossing.Lap = 4;
    line.Crossings.append(crossing);
  }
  LapDetails = {TLapDetails{}, TLapDetails{}};
  LapDetails[1].LineCrossings = {line};
  order_.BuildFreezeOrder(TLineCrossings{}, 1000000, 1, 0, false);
  ASSERT_EQ(order_.FreezeOrder.size(), 3);
  EXPECT_EQ(order_.FreezeOrder[1].LineName, "SFP");
  EXPECT_EQ(order_.FreezeOrder[2].Position, 2);
  EXPECT_EQ(order_.Caption, "Freeze @ Lap 5 Line:SF at: 16:40.0000");
  EXPECT_EQ(order_.UpdateInterval, 1000);

  order_.Options.StartGrid = true;
  TrackData.StartLineIndex = 0;
  ViewSessionInfo.TrackStatus = "G";
  order_.BuildStartGridOrder();
  EXPECT_EQ(order_.GridOrderLapIndex, 1);
  EXPECT_EQ(order_.RunningOrderRows.size(), 1) << "no rows while the session is not under yellow";
  ViewSessionInfo.TrackStatus = "Y";
  order_.BuildStartGridOrder();
  ASSERT_EQ(order_.RunningOrderRows.size(), 3);
  EXPECT_EQ(order_.RunningOrderRows[2].GapOnTrack, 100) << "the gap to the first car over the line";

  LapDetails.removeLast();
  order_.RetakeFreeze();
  EXPECT_EQ(order_.FreezeLapIndex, -1);
}

}  // namespace
}  // namespace tarvik
