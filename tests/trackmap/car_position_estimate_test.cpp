// The position estimate between crossings: speed from the reference, the car's own or the caution
// pace, the section bounds, the pit lane, the order on track and the replay speed.
#include "trackmap/car_position_estimate.h"

#include <gtest/gtest.h>

#include "feed/feed_units.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr double kLap = 2.5 * kMetresPerMile;  // 4023.36 m
constexpr TDateTime kNow = 45000.5;
constexpr TDateTime kSecond = 1.0 / 86400.0;

TSectionData Section(const char* name, const char* start, const char* end, double from, double to,
                     const char* type) {
  TSectionData section;
  section.Name = name;
  section.Start = start;
  section.End = end;
  section.StartDistance = from;
  section.EndDistance = to;
  section.Length = (to > from ? to - from : to + kLap - from) / kMetresPerMile;
  section.SectionType = type;
  section.Active = true;
  return section;
}

TTimeLine Line(const char* name, double distance) {
  TTimeLine line;
  line.Name = name;
  line.TrackTimeLine = name;
  line.Distance = distance;
  line.Active = true;
  return line;
}

// A 2.5-mile track: splits S1 (SF-SS1, 1000 m), S2 (SS1-SS2, 1500 m), S3 (SS2-SF) and the pit lane
// L2 from PI (3900 m) to PO (60 m).
class EstimateTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    TrackData.TrackLength = 2.5;
    TrackData.TimeLines = {Line("SF", 0), Line("PO", 60), Line("SS1", 1000), Line("SS2", 2500),
                           Line("PI", 3900)};
    TrackData.SectionList = {
        Section("S1", "SF", "SS1", 0, 1000, "S"), Section("S2", "SS1", "SS2", 1000, 2500, "S"),
        Section("S3", "SS2", "SF", 2500, kLap, "S"), Section("L2", "PI", "PO", 3900, 60, "P")};
    TrackData.Sections = 4;
    PitOutLineIndex = 1;
    PitInLineIndex = 4;
    PitLaneSectionIndex = 3;
    ViewSessionInfo.TrackStatus = "G";
    ViewSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeFactor = 1;
    ReferenceLap.Sections.resize(4);
    ReferenceLap.Sections[1].SectionTime = 25000;  // 1500 m in 25 s: 60 m/s
    SectionAverages.Sections.resize(4);
    SectionAverages.Sections[1].SectionTime = 50000;
  }
  void TearDown() override { ResetModelGlobals(); }

  static TEstimateOptions Options(TDateTime now) {
    TEstimateOptions options;
    options.Now = now;
    options.TrackPoints = options.TrackScreenPoints = options.PitScreenPoints = 4024;
    options.Scale = 0.25;
    options.CarWidthXX = 5;  // 20 m at a quarter pixel per metre
    options.CarWidthXXX = 8;
    return options;
  }

  // A car that crossed the line at `at` metres into section `section` at wall-clock time `crossed`.
  static int AddCar(const char* number, int section, double at, TDateTime crossed,
                    const char* status = "Active") {
    TCompetitorInfo car;
    car.Number = number;
    car.Status = status;
    car.Telemetry.SectionIndex = section;
    car.Telemetry.TimeLineIndex = section == 3 ? 4 : 2;
    EstDistance(car.Telemetry) = at;
    EstTime(car.Telemetry) = crossed;
    Competitors.append(car);
    return int(Competitors.size() - 1);
  }
  static TTelemetryData& Telemetry(int slot) { return Competitors[slot].Telemetry; }
};

TEST_F(EstimateTest, ACarBetweenTwoCrossingsMovesAtTheReferencePace) {
  const int car = AddCar("7", 1, 1000, kNow - 2 * kSecond);
  EXPECT_NEAR(EstimateCarPosition(Competitors[car], 0, Options(kNow)), 1120, 1e-3);  // 60 m/s for 2 s
  EXPECT_NEAR(EstDistance(Telemetry(car)), 1120, 1e-3);
  EXPECT_EQ(EstTime(Telemetry(car)), kNow);
  // Its own recent green time in the section beats the reference; a second later it is 50 m on.
  Competitors[car].LastGreenLap.Sections.resize(2);
  Competitors[car].LastGreenLap.Sections[1].SectionTime = 30000;
  EstimateCarPosition(Competitors[car], 0, Options(kNow + kSecond));
  EXPECT_NEAR(EstDistance(Telemetry(car)), 1170, 1e-3);
  // Twice the replay speed, twice the distance.
  TEstimateOptions replay = Options(kNow + 2 * kSecond);
  replay.ReplaySpeed = 2;
  EstimateCarPosition(Competitors[car], 0, replay);
  EXPECT_NEAR(EstDistance(Telemetry(car)), 1270, 1e-3);
}

TEST_F(EstimateTest, AtACrossingTheCarStartsFromTheLineAndStopsAtTheNext) {
  const int fresh = AddCar("1", 1, 1000, 0);  // no estimate yet: it stays where the feed put it
  EstimateCarPosition(Competitors[fresh], 0, Options(kNow));
  EXPECT_EQ(EstDistance(Telemetry(fresh)), 1000);
  EXPECT_EQ(EstTime(Telemetry(fresh)), kNow);

  const int late = AddCar("2", 1, 2450, kNow - 10 * kSecond);  // would run 600 m past SS2
  EstimateCarPosition(Competitors[late], 0, Options(kNow));
  EXPECT_EQ(EstDistance(Telemetry(late)), 2500);  // waits at the next line
  EstimateCarPosition(Competitors[late], 0, Options(kNow + 5 * kSecond));
  EXPECT_EQ(EstDistance(Telemetry(late)), 2500);  // and stays there until the feed reports it

  const int behind = AddCar("3", 1, 900, kNow);  // entered S2 but still short of its start
  EstimateCarPosition(Competitors[behind], 0, Options(kNow));
  EXPECT_EQ(EstDistance(Telemetry(behind)), 1000);
}

TEST_F(EstimateTest, UnderCautionCarsRunAtTheCautionPaceAndNeverFasterThan300Mph) {
  ViewSessionInfo.TrackStatus = "Y";
  const int averaged = AddCar("4", 1, 1000, kNow - kSecond);
  EstimateCarPosition(Competitors[averaged], 0, Options(kNow));
  EXPECT_NEAR(EstDistance(Telemetry(averaged)), 1030, 1e-3);  // caution average: 1500 m in 50 s

  const int noAverage = AddCar("5", 0, 0, kNow - kSecond);  // S1 has no caution time: 50 mph
  EstimateCarPosition(Competitors[noAverage], 0, Options(kNow));
  EXPECT_NEAR(EstDistance(Telemetry(noAverage)), 50 * kMetresPerMile / 3600, 1e-3);

  ViewSessionInfo.TrackStatus = "G";
  ReferenceLap.Sections[1].SectionTime = 1000;  // 1500 m/s
  const int fast = AddCar("6", 1, 1000, kNow - kSecond);
  EstimateCarPosition(Competitors[fast], 0, Options(kNow));
  EXPECT_NEAR(EstDistance(Telemetry(fast)), 1000 + 134.112, 1e-3);
  const int notActive = AddCar("8", 1, 1000, kNow - kSecond, "Off-Track");
  EstimateCarPosition(Competitors[notActive], 0, Options(kNow));
  EXPECT_NEAR(EstDistance(Telemetry(notActive)), 1000 + 50 * kMetresPerMile / 3600, 1e-3);
}

TEST_F(EstimateTest, PitLaneCarsQueueAtThePitExitAndHiddenOnesStay) {
  const int first = AddCar("11", 3, 3950, kNow - kSecond, "IN PIT");
  const int second = AddCar("12", 3, 3920, kNow - kSecond, "IN PIT");
  Telemetry(second).TimeLineIndex = 0;
  PitLaneOrder = {{-1, 0}, {first, 0}, {second, 0}};
  UpdateCarPositions(PitLaneOrder, Options(kNow));
  EXPECT_EQ(Telemetry(first).ShownDistance, 60);
  // The pit lane is 184 m long: three entries give 61 m, the width of "XXX" 32 m.
  EXPECT_EQ(Telemetry(second).ShownDistance, 60 - 32);
  EXPECT_EQ(Telemetry(second).LastLine, "PI");  // an "IN PIT" car counts from the pit-in line

  TEstimateOptions hidden = Options(kNow + kSecond);
  hidden.HidePitCars = true;
  const int third = AddCar("13", 3, 3950, kNow, "IN PIT");
  EXPECT_EQ(EstimateCarPosition(Competitors[third], 0, hidden), 3950);
}

TEST_F(EstimateTest, CarsAreHeldBehindTheCarAheadUnlessTheyRunFreely) {
  const int leader = AddCar("21", 1, 1500, kNow);
  const int follower = AddCar("22", 1, 1500, kNow);
  const int unmoving = AddCar("E1", 1, 1500, kNow);
  const int last = AddCar("23", 1, 1500, kNow);
  const TArrayOfScoreboard order = {{-1, 0}, {leader, 0}, {follower, 0}, {unmoving, 0}, {last, 0}};
  TEstimateOptions options = Options(kNow);
  options.Spacing = true;
  UpdateCarPositions(order, options);
  EXPECT_EQ(Telemetry(leader).ShownDistance, 1500);
  EXPECT_EQ(Telemetry(follower).ShownDistance, 1480);  // one "XX" width behind
  EXPECT_EQ(Telemetry(unmoving).ShownDistance, 1460);
  EXPECT_EQ(Telemetry(last).ShownDistance, 1440);  // held by the car ahead of the "E" car

  options.FreeFlow = true;
  UpdateCarPositions(order, options);
  EXPECT_EQ(Telemetry(last).ShownDistance, 1500);
  ViewSessionInfo.TrackStatus = "Y";
  UpdateCarPositions(order, options);
  EXPECT_EQ(Telemetry(last).ShownDistance, 1440);
}

TEST_F(EstimateTest, ACarJustOutOfThePitsIsNeitherLimitedNorLimiting) {
  const int ahead = AddCar("31", 0, 100, kNow);
  const int leaving = AddCar("32", -1, 60, kNow);
  Telemetry(leaving).TimeLineIndex = PitOutLineIndex;
  const int behind = AddCar("33", 0, 100, kNow);
  TEstimateOptions options = Options(kNow);
  options.Spacing = true;
  UpdateCarPositions({{-1, 0}, {ahead, 0}, {leaving, 0}, {behind, 0}}, options);
  EXPECT_EQ(Telemetry(leaving).ShownDistance, 60);
  EXPECT_EQ(Telemetry(behind).ShownDistance, 80);  // behind the car ahead of the pit-out car

  // A car a few metres past the line limits the car behind to the end of the previous lap.
  const int justOver = AddCar("34", 0, 5, kNow);
  const int lapEnd = AddCar("35", 2, 4010, kNow);
  UpdateCarPositions({{-1, 0}, {justOver, 0}, {lapEnd, 0}}, options);
  EXPECT_EQ(Telemetry(lapEnd).ShownDistance, 4023 + 5 - 20);
}

}  // namespace
}  // namespace tarvik
