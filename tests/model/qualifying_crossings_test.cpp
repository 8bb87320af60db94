/*
 * Checks what EvaluateQualifyingCrossing writes into a car record when that car crosses a timing
 * line: deltas, projected lap, rolling lap, projected position and place at the line. The fixture
 * prepares a car on lap 4 at line T1, and each test adds only the lap, gap or standings data its
 * case depends on before evaluating and reading the fields back. Inputs come from the car itself,
 * from shared model globals such as LiveSessionInfo and TrackData, and, for the place at a line,
 * from crossing rows logged in the session database. Those globals and rows must therefore be set
 * before the call.
 */
#include "model/qualifying_crossings.h"

#include "model/model_globals.h"
#include "model/session_row_writers.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

class QualifyingCrossingsTest : public SessionDbTest {
 protected:
  // TimeLineIndex 1 selects T1, the second line appended here. Five lap slots make index 4, the
  // current lap, valid for the tests that fill it.
  void SetUp() override {
    SessionDbTest::SetUp();
    LiveSessionInfo.SessionCode = "Q1";
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.RunType = "P";
    for (const char* line : {"SF", "T1"}) {
      TTimeLine timeline;
      timeline.Name = line;
      TrackData.TimeLines.append(timeline);
    }
    car_.Number = "7";
    car_.Status = "Active";
    car_.Laps = 3;
    car_.CurrentLap = 4;
    car_.Rank = 3;
    car_.LapTimes.resize(5);
    car_.Telemetry.TimeLineIndex = 1;
    car_.Telemetry.LastLine = "T1";
  }
  void AppendCrossing(const QString& session, const QString& number, const QString& line, int lap,
                      const QString& track, int64_t qTime) {
    LineCrossingLogRow row;
    row.SessionCode = session;
    row.Number = number;
    row.TimeLine = line;
    row.Lap = lap;
    row.TrackStatus = track;
    row.QTimeToLine = qTime;
    AppendLineCrossingLog(row);
  }
  void AppendLineCrossingLog(const LineCrossingLogRow& row) {
    AppendLineCrossingLogRow(SessionDatabase, row);
  }

  TCompetitorInfo car_;
};

TEST_F(QualifyingCrossingsTest, CarNotOnTrackGetsZeroDeltasAndItsFastTime) {
  int ranked = 0;
  TheQualifyingCrossingCalls.UpdateLinePositionRank = [&] { ++ranked; };
  car_.Status = "Pit";
  car_.FastTime = 61000;
  car_.ProjectedLapTime = 5;
  car_.LineDeltaToBest = 5;
  EvaluateQualifyingCrossing(car_, 0);
  // The hook captures the local `ranked` by reference, so it is replaced before that variable goes
  // out of scope.
  TheQualifyingCrossingCalls = QualifyingCrossingCalls();
  EXPECT_EQ(car_.ProjectedLapTime, 0);
  EXPECT_EQ(car_.LineDeltaToBest, 0);
  EXPECT_EQ(car_.ProjectedBestTime, 61000);
  EXPECT_EQ(ranked, 1);
}

// S1 and S2 alone count: 10000 + 10001 into the lap, and 1000 + 1001 against the 9000 of the fast
// lap. S12 and T1 carry times too, so including either would change the sums.
TEST_F(QualifyingCrossingsTest, SectionDeltasUseOnlyTwoCharacterSNames) {
  UseSectionTime = true;
  for (const char* name : {"S1", "S2", "S12", "T1"}) {
    TSectionData section;
    section.Name = name;
    TrackData.SectionList.append(section);
  }
  car_.LapTimes[4].Sections.resize(4);
  car_.FastLapData.Sections.resize(4);
  car_.FastLapData.Lap = 2;
  for (int s = 0; s < 4; ++s) {
    car_.LapTimes[4].Sections[s].SectionTime = 10000 + s;
    car_.FastLapData.Sections[s].SectionTime = 9000;
  }
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.TimeIntoLap, 10000 + 10001);
  EXPECT_EQ(car_.LineDeltaToBest, 1000 + 1001);
  EXPECT_EQ(car_.LineDeltaToSections, 2001);
}

// A prior car with the car's own number means it is following itself, so the gap on track spans a
// whole lap.
TEST_F(QualifyingCrossingsTest, CarAloneOnTrackTakesItsGapAsRollingLap) {
  car_.PriorCar = "7";
  car_.GapOnTrack = 58000;
  EvaluateQualifyingCrossing(car_);  // no line time yet
  EXPECT_EQ(car_.RollingLapTime, 58000);
  EXPECT_EQ(car_.ProjectedLapTime, 58000);
  EXPECT_EQ(car_.RollingLap.LapTime, 58000);
}

TEST_F(QualifyingCrossingsTest, RollingLapIsTheTimeSinceThisLineOneLapAgo) {
  // Lap 3 precedes the current lap 4, and crossing 1 is T1, so the rolling lap is 161000 - 100000
  // = 61000.
  car_.LapTimes[3].Crossings.resize(2);
  car_.LapTimes[3].Crossings[1].ElapsedTime = 100000;
  car_.Telemetry.LastLineTOD = 161000;
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.RollingLapTime, 61000);
  car_.Telemetry.LastLine = "T1T";  // a trap line never sets the best rolling lap
  // Cleared because the first evaluation may have filled it; a 0 afterwards shows that the second
  // one left it alone.
  car_.RollingLap = TLapTimes();
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.RollingLap.LapTime, 0);
}

TEST_F(QualifyingCrossingsTest, LapWithoutReferenceDataProjectsMinusOne) {
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.ProjectedLapTime, -1);
}

TEST_F(QualifyingCrossingsTest, RaceKeepsProjectedPositionAndQualifyingTotal) {
  LiveSessionInfo.RunType = "R";
  car_.ProjectedPosition = 4;
  car_.ProjectedQTotal = 123;
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.ProjectedPosition, 4);
  EXPECT_EQ(car_.ProjectedQTotal, 123);
}

// The green Q1 rows at T1 on lap 4 are 50000, 60000 and 70000, which puts car 7 second. Counting
// the yellow row and the Q0 row as well would put it fourth.
TEST_F(QualifyingCrossingsTest, OvalQualifyingPlacesTheCarAmongThisSessionsGreenCrossings) {
  TrackData.Oval = true;
  LiveSessionInfo.RunType = "Q";
  LiveSessionInfo.QLaps = 4;
  LiveSessionInfo.TrackStatus.clear();  // empty: green crossings are compared
  car_.PriorCar = "7";
  car_.GapOnTrack = 40000;
  AppendCrossing("Q1", "3", "T1", 4, "G", 50000);
  AppendCrossing("Q1", "7", "T1", 4, "G", 60000);
  AppendCrossing("Q1", "5", "T1", 4, "Y", 10000);  // under yellow
  AppendCrossing("Q0", "9", "T1", 4, "G", 1000);   // another session in the file
  AppendCrossing("Q1", "8", "T1", 4, "G", 70000);
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.LinePosition, 2);
  EXPECT_EQ(car_.ProjectedQTotal, (4 - 0) * 40000);
  EXPECT_EQ(LinePlaceOf("7", "T1' OR '1'='1", 4, "G"), -1);  // a line name is a value, never SQL
}

// The fast lap began at 200000 - 60000 = 140000 and reached T1 at 171000, 31000 in. The car is now
// 30000 in, so it projects 60000 - 1000 = 59000, which beats 59500 but not 58000: second.
TEST_F(QualifyingCrossingsTest, ProjectedPositionWalksUpTheRunningOrder) {
  LiveSessionInfo.RunType = "P";
  car_.FastLap = 2;
  car_.LapTimes[2].LapTime = 60000;
  car_.FastTime = 60000;
  car_.SectionStartTime = 30000;
  car_.LapStartTime = 0;
  car_.FastLapData.LapTime = 60000;
  car_.FastLapData.ElapsedTime = 200000;
  car_.FastLapData.Crossings.resize(2);
  car_.FastLapData.Crossings[1].ElapsedTime = 171000;  // 31 s into the fast lap: 1 s ahead now
  Competitors.resize(3);
  Competitors[0].FastTime = 58000;
  Competitors[1].FastTime = 59500;
  // Entry 0 is a placeholder with slot -1, so an entry's index is its position; the car under test
  // starts third.
  LiveRunningOrder = {{-1, 0}, {0, 0}, {1, 0}, {2, 0}};
  EvaluateQualifyingCrossing(car_);
  EXPECT_EQ(car_.LineDeltaToSections, -1000);
  EXPECT_EQ(car_.ProjectedLapTime, 59000);
  EXPECT_EQ(car_.ProjectedPosition, 2);
}

}  // namespace
}  // namespace tarvik
