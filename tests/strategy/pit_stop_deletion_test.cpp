// Removing wrongly recorded pit stops from the live table: the car's last pit lap, stop count and fuel
// count follow the stops that remain.
#include "strategy/pit_stop_deletion.h"

#include <gtest/gtest.h>

#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

class PitStopDeletionTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    LiveSessionInfo.TrackLength = 2.5;
    // Car 5 refuelled on laps 4 and 8 and runs on lap 12 at half a gallon a lap; car 6 made no stop.
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor("5", -1, true)];
    car.Laps = 12;
    car.FuelEconomyGreen = 5;
    car.LapTimes.resize(13);
    for (int lap = 0; lap <= 12; ++lap) {
      car.LapTimes[lap].TrackStatus = "G";
      car.LapTimes[lap].FuelUsed = (lap % 4) * 0.5;
    }
    for (const int lap : {4, 8}) {
      TSectionTimes stop;
      stop.SectionIndex = lap;
      stop.SectionTime = 30000;
      car.PitStopTimes.append(stop);
    }
    car.PitStops = 2;
    car.LastPitLap = 8;
    FindOrAddCompetitor("6", -1, true);
  }
  void TearDown() override { ResetModelGlobals(); }
  static const TCompetitorInfo& Car(const char* number) { return Competitors.at(FindCompetitor(number)); }
};

TEST_F(PitStopDeletionTest, TheCarsPitLapStopsAndFuelFollowTheStopsLeft) {
  EXPECT_FALSE(DeletePitStop("5", 7)) << "no stop on lap 7";
  EXPECT_FALSE(DeletePitStop("77", 8)) << "no such car";
  EXPECT_EQ(Car("5").PitStopTimes.size(), 2);

  ASSERT_TRUE(DeletePitStop("5", 8));
  EXPECT_EQ(Car("5").PitStopTimes.size(), 1);
  EXPECT_EQ(Car("5").LastPitLap, 4);
  EXPECT_EQ(Car("5").PitStops, 1);
  EXPECT_DOUBLE_EQ(Car("5").LapTimes.at(8).FuelUsed, 2.0) << "lap 8 no longer refuels";
  EXPECT_DOUBLE_EQ(Car("5").LapTimes.at(12).FuelUsed, 4.0);

  EXPECT_EQ(DeleteLastPitStops({"6", "5"}), QStringList{"5"}) << "car 6 has no stop to lose";
  EXPECT_TRUE(Car("5").PitStopTimes.isEmpty());
  EXPECT_EQ(Car("5").LastPitLap, 0);
  EXPECT_DOUBLE_EQ(Car("5").LapTimes.at(12).FuelUsed, 6.0) << "counted from lap 1";
}

TEST_F(PitStopDeletionTest, AStopCellNamesItsLap) {
  const std::pair<const char*, int32_t> cases[] = {{"12", 12}, {"12(4)", 12}, {" 3 ", 3}, {"", 0},
                                                   {"1:23", 0}, {"Stop N", 0}};
  for (const auto& [text, lap] : cases) EXPECT_EQ(StopLapOfCell(text), lap) << text;
}

}  // namespace
}  // namespace tarvik
