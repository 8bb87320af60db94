#include "grids/team_car_values.h"

#include <gtest/gtest.h>

#include <functional>

#include "results_fixture.h"

namespace tarvik {
namespace {

// Six cars in track order 1..6; the team car is the one at track position 5 (slot 4).
class TeamCarTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildResultsFixture(6);
    TeamCarSlot = 4;
  }
  void TearDown() override {
    ResetModelGlobals();
    ResetDecimalSeparator();
  }
  static TCompetitorInfo& Team() { return Car(4); }
};

TEST_F(TeamCarTest, RaceGapCountsLapsAndCrossings) {
  struct Case {
    const char* name;
    int laps;
    int64_t crossedAfterTeam;
    int64_t lastLap;
    const char* expected;
  } cases[] = {
      {"same lap, 1.5 s later", 20, 1500, 60000, "1.500"},
      {"a lap ahead, 10 s after the team car", 21, 10000, 80000, "-70.000"},
      {"a lap down, crossed earlier", 19, -5000, 60000, "55.000"},
      {"three laps down, crossed earlier", 17, -5000, 60000, "3 L"},
      {"three laps down, crossed later", 17, 5000, 60000, "4 L"},
      {"two laps ahead, crossed earlier", 22, -5000, 60000, "-2 L"},
  };
  for (const Case& c : cases) {
    Car(0).Laps = c.laps;
    Car(0).ElapsedTime = Team().ElapsedTime + c.crossedAfterTeam;
    Car(0).LapTime = c.lastLap;
    EXPECT_EQ(FormatGap2Us(Car(0)), QString::fromLatin1(c.expected)) << c.name;
  }
  EXPECT_EQ(FormatGap2Us(Team()), QStringLiteral("0.000")) << "the team car's own row";
}

TEST_F(TeamCarTest, PracticeGapComparesBestLaps) {
  LiveSessionInfo.RunType = QStringLiteral("P");
  Car(0).FastTime = Team().FastTime + 250;
  EXPECT_EQ(FormatGap2Us(Car(0)), QStringLiteral("0.250"));
  Car(0).FastTime = 0;
  EXPECT_EQ(FormatGap2Us(Car(0)), QStringLiteral("-.---"));
}

TEST_F(TeamCarTest, LiveTrackGapSumsAndStoresTheGapsBetweenTheCars) {
  Car(3).GapOnTrack = 1000;  // track position 4
  Car(4).GapOnTrack = 2000;  // track position 5, the team car
  EXPECT_EQ(FormatTrackGap2Us(Car(2), true), QStringLiteral("-3.000"));
  EXPECT_EQ(Car(3).TrackGap2Us, -1000);
  EXPECT_EQ(Car(4).TrackGap2Us, -3000);
  Car(5).GapOnTrack = 1200;
  EXPECT_EQ(FormatTrackGap2Us(Car(5), true), QStringLiteral("1.200"));
  EXPECT_EQ(Car(5).TrackGap2Us, 1200);
}

TEST_F(TeamCarTest, CrossingGapUsesTheTeamCarsLastLine) {
  Team().Telemetry.TimeLineIndex = 1;
  Team().CurrentLap = 21;
  Team().LapTimes.resize(22);
  Team().LapTimes[21].Crossings.resize(2);
  Team().LapTimes[21].Crossings[1].ElapsedTime = 1000000;
  Car(2).CurrentLap = 20;
  Car(2).LapTimes.resize(21);
  Car(2).LapTimes[20].Crossings.resize(2);
  Car(2).LapTimes[20].Crossings[1].ElapsedTime = 998000;
  EXPECT_EQ(FormatTrackGap2Us(Car(2), false), QStringLiteral("58.000"));
  Car(2).LapTimes[20].Crossings[1].ElapsedTime = 0;
  EXPECT_EQ(FormatTrackGap2Us(Car(2), false), QString()) << "no crossing of that line";
}

TEST_F(TeamCarTest, AheadAndBehindAroundTheCircuit) {
  Car(5).GapOnTrack = 1200;  // right behind the team car
  EXPECT_EQ(FormatAheadUs(Car(5)), QStringLiteral("58.800"));
  EXPECT_EQ(FormatBehindUs(Car(5)), QStringLiteral("1.200"));
  Car(3).GapOnTrack = 1000;
  Car(4).GapOnTrack = 2000;
  EXPECT_EQ(FormatAheadUs(Car(2)), QStringLiteral("3.000"));
  EXPECT_EQ(FormatBehindUs(Car(2)), QStringLiteral("57.000"));
}

TEST_F(TeamCarTest, CarsThatCannotBeComparedShowDashOrNothing) {
  using Format = std::function<QString(const TCompetitorInfo&)>;
  const Format track = [](const TCompetitorInfo& car) { return FormatTrackGap2Us(car, true); };
  const Format formats[] = {track, FormatAheadUs, FormatBehindUs};
  for (const Format& format : formats) {
    EXPECT_EQ(format(Team()), QStringLiteral("-")) << "the team car's own row";
    Car(1).Status = QStringLiteral("In Pit");
    EXPECT_EQ(format(Car(1)), QStringLiteral("-")) << "a car in the pit lane";
    Car(1).Status = QStringLiteral("Active");
  }
  Car(5).TrackPosition = 9;  // beyond TrackPositionOrder
  EXPECT_EQ(FormatTrackGap2Us(Car(5), true), QString());
  EXPECT_EQ(FormatAheadUs(Car(5)), QString());
  Team().Laps = 0;
  for (const Format& format : formats) EXPECT_EQ(format(Car(0)), QString()) << "team car without a lap";
  EXPECT_EQ(FormatGap2Us(Car(0)), QString());
  TeamCarSlot = 40;
  EXPECT_EQ(FormatGap2Us(Car(0)), QString()) << "team car slot outside the table";
}

}  // namespace
}  // namespace tarvik
