// Clock values worked out from the model without a window: flag colours, colour stages, flag totals,
// guaranteed green, previous flag, laps to go, weather, fueling, countdowns and transparency.
#include "scoreboard/clock_display.h"

#include <gtest/gtest.h>

#include "common/locale_time_text.h"
#include "model/model_globals.h"
#include "scoreboard/clock_targets.h"
#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

class ClockDisplayTest : public ScoreboardTest {
 protected:
  void SetUp() override {
    ScoreboardTest::SetUp();
    ViewSessionInfo.TimeFactor = LiveSessionInfo.TimeFactor = 1;
    ViewSessionInfo.TimeDigits = LiveSessionInfo.TimeDigits = 3;
  }
  ClockFace Tick(TClockType type, ClockTargets targets = {}) {
    ClockFace face;
    UpdateClock(type, targets, options_, face);
    return face;
  }
  // A race with a leader on the road: running order element 1 is the first car.
  TCompetitorInfo& RaceLeader() {
    TCompetitorInfo& leader = AddCar("1", 1);
    leader.ElapsedTime = 3600000;
    LiveRunningOrder = {{-1, 0}, {0, 50}};
    ViewSessionInfo.RunType = QStringLiteral("R");
    ProjectedLapTime = 90000;
    return leader;
  }
  ClockOptions options_{0x123456, false};
};

TEST_F(ClockDisplayTest, FlagColoursFollowTheStatusLetter) {
  const struct {
    const char* status;
    bool known;
    TColor background, font;
  } cases[] = {{"G", true, kLimeColor, kBlack},  {"Y", true, kYellowColor, kBlack},
               {"R", true, kRedColor, kWhite},   {"C", true, kWhite, kBlack},
               {"K", true, kWhite, kBlack},      {"U", true, kAquaColor, kBlack},
               {"W", false, 0x111111, 0x222222}, {"", false, 0x111111, 0x222222}};
  for (const auto& c : cases) {
    TColor background = 0x111111, font = 0x222222;
    EXPECT_EQ(FlagColors(c.status, background, font), c.known) << c.status;
    EXPECT_EQ(background, c.background) << c.status;
    EXPECT_EQ(font, c.font) << c.status;
  }
}

TEST_F(ClockDisplayTest, AValueEqualToAStageTakesTheNextStage) {
  const QList<TStages> stages{{10, kRedColor}, {20, kBlueColor}};
  const struct {
    double value;
    TColor colour;
  } cases[] = {{-5, kRedColor},    {9.9, kRedColor}, {10, kBlueColor},
               {19.9, kBlueColor}, {20, 0x123456},   {99, 0x123456}};
  for (const auto& c : cases) EXPECT_EQ(StageColor(stages, c.value, 0x123456), c.colour) << c.value;
  EXPECT_FALSE(StageColor({}, 5, 0x123456));
}

TEST_F(ClockDisplayTest, FlagTotalsShowWholeSecondsWhileTheirFlagRuns) {
  ViewSessionInfo.TrackStatus = QStringLiteral("G");
  ViewSessionInfo.GreenTime = 3700;
  ViewSessionInfo.FlagStartTime = 1000;
  ViewSessionInfo.ElapsedTime = 1025.6;
  EXPECT_EQ(Tick(TClockType::GreenTime).text, "1:02:05");
  ViewSessionInfo.TrackStatus = QStringLiteral("Y");
  ViewSessionInfo.GreenTime = 45;
  EXPECT_EQ(Tick(TClockType::GreenTime).text, "45");
  ViewSessionInfo.RunType = QStringLiteral("R");
  ViewSessionInfo.YellowTime = 60;
  ViewSessionInfo.ElapsedTime = 1010;
  ViewSessionInfo.YellowLaps = 3;
  EXPECT_EQ(Tick(TClockType::YellowTime).text, "1:10 / 3 L");
}

TEST_F(ClockDisplayTest, GuaranteedGreenShowsWhatIsOwedAndPlusOnceExceeded) {
  ClockTargets targets;
  targets.GuaranteedGreenTime = 1200000;
  ViewSessionInfo.GreenTime = 1290;
  ViewSessionInfo.TrackStatus = QStringLiteral("Y");
  EXPECT_EQ(Tick(TClockType::GuaranteedGreenTime, targets).text, "+1:30");
  ViewSessionInfo.GreenTime = 1000;
  EXPECT_EQ(Tick(TClockType::GuaranteedGreenTime, targets).text, "3:20");
}

TEST_F(ClockDisplayTest, PreviousFlagTimeSpansTheLastTwoPeriods) {
  EXPECT_EQ(Tick(TClockType::PreviousFlagTime).text, "N/A");
  TFlagInfo green, yellow;
  green.StartElapsed = 100000;
  green.TrackStatus = QStringLiteral("G");
  yellow.StartElapsed = 160000;
  yellow.TrackStatus = QStringLiteral("Y");
  FlagPeriods = {green, yellow};
  const ClockFace face = Tick(TClockType::PreviousFlagTime);
  EXPECT_EQ(face.text, "1:01");
  EXPECT_EQ(face.caption, "Previous Flag Time");
  EXPECT_EQ(face.background, kLimeColor);
}

TEST_F(ClockDisplayTest, LapsToGoAboveTheLimitIsClearedAndTheProjectionShown) {
  RaceLeader();
  ViewSessionInfo.LapsToGo = 70000;
  ViewSessionInfo.ProjectedLapsToGo = 12;
  ViewSessionInfo.StartTime = 36000000;
  const ClockFace face = Tick(TClockType::LapsToGo);
  EXPECT_EQ(ViewSessionInfo.LapsToGo, 0);
  EXPECT_EQ(face.text, "12L = 1:18:00.000");
  EXPECT_EQ(face.caption, "End Of Race: 11:18:00.000 using 1:30.000");
  ViewSessionInfo.LapsToGo = 10;
  ViewSessionInfo.RedTime = 600;
  EXPECT_EQ(Tick(TClockType::LapsToGo).caption, "End Of Race: 11:15:00.000 using 1:30.000")
      << "the finish's time of day needs no red-flag time added";
}

// Outside races both laps-to-go clocks show the laps the team car can still start: the best laps that
// fit in the time left after its out lap, and the one under way when the time runs out.
TEST_F(ClockDisplayTest, OutsideRacesTheLapsPossibleCountTheLapUnderWayAtTheEnd) {
  ViewSessionInfo.RunType = QStringLiteral("P");
  ViewSessionInfo.TrackStatus = QStringLiteral("G");
  ViewSessionInfo.TimeToGo = 600;
  TeamCar.Number = QStringLiteral("7");
  TeamCar.FastTime = 90000;
  TrackData.OutLapIndex = 1;
  TeamCar.LastLapL3.Sections = QList<TSectionTimes>(3);
  TeamCar.LastLapL3.Sections[1].SectionTime = 120000;
  for (const TClockType type : {TClockType::LapsToGo, TClockType::TeamLapsToGo}) {
    ViewSessionInfo.LapsToGo = 0;
    const ClockFace face = Tick(type);
    EXPECT_EQ(face.text, "6L = 11:00.000") << "five whole laps of 1:30 after a 2:00 out lap, and a sixth";
    EXPECT_EQ(ViewSessionInfo.LapsToGo, 6);
  }
  EXPECT_EQ(Tick(TClockType::LapsToGo).caption, "Laps Possible with time remaining");
}

TEST_F(ClockDisplayTest, CheckeredAndColdRacesReturnToTheClockColour) {
  RaceLeader();
  ViewSessionInfo.LapsToGo = 5;
  for (const auto& [status, text] : {std::pair{"K", "CHECKERED"}, std::pair{"C", ""}}) {
    ViewSessionInfo.TrackStatus = status;
    ClockFace face;
    face.background = kLimeColor;
    ClockTargets targets;
    UpdateClock(TClockType::LapsToGo, targets, options_, face);
    EXPECT_EQ(face.text, text) << status;
    EXPECT_EQ(face.background, options_.clockColor) << status;
    EXPECT_EQ(ViewSessionInfo.LapsToGo, 0) << status;
  }
}

TEST_F(ClockDisplayTest, WeatherInMetricAndImperialUnits) {
  ViewSessionInfo.AmbientTemp = 77;
  ViewSessionInfo.Humidity = 0.5;
  ViewSessionInfo.Pressure = 29.92;
  ViewSessionInfo.WindSpeed = 10;
  ViewSessionInfo.WindDirection = QStringLiteral("NE");
  EXPECT_EQ(Tick(TClockType::Weather).text, "Ambient: 77ºF Humidity: 50% Pressure: 29.92 Wind: 10mph NE ");
  ViewSessionInfo.Metric = true;
  EXPECT_EQ(Tick(TClockType::Weather).text,
            "Ambient: 25ºC Humidity: 50% Pressure: 101.30kpa Wind: 16.1kph NE ");
  ViewSessionInfo.Humidity = 40.6;  // the weather message's percentage
  EXPECT_TRUE(Tick(TClockType::Weather).text.contains("Humidity: 41% "))
      << Tick(TClockType::Weather).text.toStdString();
}

TEST_F(ClockDisplayTest, FuelingInLitresReadsTheLastLapOnlyWhenItExists) {
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.Metric = true;
  TeamCar.Number = QStringLiteral("7");
  TeamCar.FuelCapacity = 20;
  TeamCar.Laps = 2;
  TLapTimes lap;
  lap.FuelUsed = 5;
  TeamCar.LapTimes = TLapTimesArray{TLapTimes(), TLapTimes(), lap};
  PitStopTime = 30000;
  FuelFlowRate = 0.5;
  EXPECT_EQ(Tick(TClockType::Fueling).text, "ADD: 18.9 L (10.0s + 30.0s = 40.0s)");
  TeamCar.Laps = 3;
  EXPECT_EQ(Tick(TClockType::Fueling).text, "ADD: 0.0 L (0.0s + 30.0s = 30.0s)");
}

TEST_F(ClockDisplayTest, CountdownToATimeOfDayOrToAnElapsedTime) {
  ClockTargets targets;
  ASSERT_TRUE(SetCountdownTarget("2:30 PM", targets));
  EXPECT_DOUBLE_EQ(targets.TargetTime, 14.5 / 24);
  EXPECT_EQ(targets.TargetOffset, -1);
  ViewSessionInfo.TODText = QStringLiteral("14:00:00*");
  EXPECT_EQ(Tick(TClockType::CountdownTo, targets).text, "30:00");

  ASSERT_TRUE(SetCountdownTarget("1:30:00", targets));
  EXPECT_EQ(targets.TargetTime, 0);
  EXPECT_EQ(targets.TargetOffset, 5400000);
  EXPECT_EQ(Tick(TClockType::CountdownTo, targets).text, "1:30:00") << "waiting for the session start";
  LiveSessionInfo.StartDateTime = ViewSessionInfo.StartDateTime = 46000 + 13.5 / 24;
  ClockFace face;
  UpdateClock(TClockType::CountdownTo, targets, options_, face);
  EXPECT_EQ(targets.TargetOffset, -1);
  EXPECT_DOUBLE_EQ(targets.TargetTime, 46000 + 15.0 / 24);
  EXPECT_FALSE(SetCountdownTarget("25:99 PM", targets));
}

TEST_F(ClockDisplayTest, APenaltyWaitsForGreenAndThenCountsDown) {
  ClockTargets targets;
  targets.PenaltyWait = *ReadClockDuration("4:00");
  LiveSessionInfo.TrackStatus = QStringLiteral("Y");
  LiveSessionInfo.TODText = ViewSessionInfo.TODText = QStringLiteral("10:00:00");
  ClockFace face;
  face.text = QStringLiteral("4:00");
  UpdateClock(TClockType::PenaltyClock, targets, options_, face);
  EXPECT_EQ(face.text, "4:00");
  EXPECT_EQ(targets.TargetTime, 0);
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  UpdateClock(TClockType::PenaltyClock, targets, options_, face);
  EXPECT_EQ(face.caption, "Penalty Clock - started at: 10:00:00");
  EXPECT_EQ(face.text, "4:00");
  EXPECT_EQ(face.background, kRedColor);
  ViewSessionInfo.TODText = QStringLiteral("10:04:30");
  UpdateClock(TClockType::PenaltyClock, targets, options_, face);
  EXPECT_EQ(face.text, "-30");
  EXPECT_EQ(face.background, kLimeColor);
}

TEST_F(ClockDisplayTest, BioMetricLooksCarThirtySevenUpWithoutAddingIt) {
  AddCar("5", 1);
  const qsizetype cars = Competitors.size();
  EXPECT_EQ(Tick(TClockType::BioMetric).text, "N/A");
  EXPECT_EQ(Competitors.size(), cars);
}

TEST_F(ClockDisplayTest, TransparencyAndStageCountsAreChecked) {
  EXPECT_EQ(TransparencyToAlpha(5), 13);
  EXPECT_EQ(TransparencyToAlpha(3), 10);
  EXPECT_EQ(AlphaToTransparency(13), 5);
  EXPECT_EQ(ReadStageCount(" 3 "), 3);
  for (const char* bad : {"abc", "-1", "51", ""}) EXPECT_FALSE(ReadStageCount(bad)) << bad;
}

}  // namespace
}  // namespace tarvik
