#include "model/section_crossings.h"

#include "model/crossing_places.h"
#include "model/model_globals.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

// A track with lines SF, T1, PI, PO and sections S1 (SF-T1), S2 (T1-SF), L2 (PI-PO, the pit lane),
// LAP (SF-SF) and a section that starts and ends at T1.
class SectionCrossingsTest : public SessionDbTest {
 protected:
  void SetUp() override {
    SessionDbTest::SetUp();
    LiveSessionInfo.SessionCode = "R1";
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.ElapsedTime = 600;
    LiveSessionInfo.TrackStatus = "G";
    LiveSessionInfo.StartTime = 36000000;  // 10:00
    for (const char* line : {"SF", "T1", "PI", "PO"}) {
      TTimeLine timeline;
      timeline.Name = line;
      TrackData.TimeLines.append(timeline);
    }
    AddSection("S1", "SF", "T1", "S");
    AddSection("S2", "T1", "SF", "S");
    AddSection("L2", "PI", "PO", "LP");
    AddSection("LAP", "SF", "SF", "L");
    AddSection("T1T1", "T1", "T1", "X");
    car_.Number = "7";
    car_.Status = "Active";
    car_.Rank = 2;
    car_.CurrentLap = 3;
    car_.Laps = 2;
  }
  void AddSection(const char* name, const char* start, const char* end, const char* type) {
    TSectionData section;
    section.Name = name;
    section.Start = start;
    section.End = end;
    section.SectionType = type;
    TrackData.SectionList.append(section);
  }
  // A crossing at a time of day (ms after 10:00), the session's elapsed time equal to it.
  TCrossingInfo Crossing(const char* line, int64_t msAfterStart, const char* track = "G") {
    TCrossingInfo crossing;
    crossing.TimeLine = line;
    crossing.TOD = LiveSessionInfo.StartTime + msAfterStart;
    crossing.ElapsedTime = msAfterStart;
    crossing.TrackStatus = track;
    crossing.CrossingStatus = "T";
    crossing.Lap = car_.CurrentLap;
    crossing.CrossingDateTime = 45000 + double(crossing.TOD) / kMillisecondsPerDay;
    return crossing;
  }
  const TSectionTimes& Section(int lap, int section) { return car_.LapTimes[lap].Sections[section]; }

  TCompetitorInfo car_;
};

TEST_F(SectionCrossingsTest, CrossingsOpenAndCloseSectionsAndLogThem) {
  RecordSectionCrossing(car_, Crossing("SF", 100000));
  RecordSectionCrossing(car_, Crossing("SF", 100500));  // a second start leaves the first in place
  RecordSectionCrossing(car_, Crossing("T1", 130000));
  EXPECT_EQ(Section(3, 0).SectionTime, 30000);
  EXPECT_EQ(Section(3, 0).SectionIndex, 3);
  EXPECT_EQ(Section(3, 0).ElapsedTime, 130000);
  EXPECT_EQ(Section(3, 3).SectionTime, 0);                                    // LAP is never timed here
  EXPECT_EQ(Section(3, 4).StartElapsed, LiveSessionInfo.StartTime + 130000);  // same start and end: opened
  EXPECT_EQ(Section(3, 4).SectionTime, 0);
  EXPECT_EQ(car_.OptimalLap.Sections[0].SectionTime, 30000);
  EXPECT_TRUE(NewBestSplit);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionLog"), 1);
  Statement row = SessionDatabase.Prepare(
      "SELECT SessionCode, Number, Section, ElapsedTime, TOD, SectionTime, Lap, TrackStatus FROM SectionLog");
  ASSERT_TRUE(row.Step());
  EXPECT_EQ(row.ColumnText(0), "R1");
  EXPECT_EQ(row.ColumnText(2), "S1");
  EXPECT_EQ(row.ColumnInt64(3), 130000);
  EXPECT_EQ(row.ColumnInt64(4), LiveSessionInfo.StartTime + 130000);
  EXPECT_EQ(row.ColumnInt64(5), 30000);
  EXPECT_EQ(row.ColumnInt64(6), 3);
}

TEST_F(SectionCrossingsTest, EndWithoutAStartClosesTheLatestEarlierStartOrGetsNoTime) {
  struct Case {
    const char* name;
    int32_t currentLap;
    int32_t startLap;  // -1: no start seen
    int32_t expectedLap;
    int32_t expectedTime;
  };
  // Without any start the walk ends on lap 0, where the section gets no time (not its end's time of day).
  for (const Case& c : {Case{"start two laps back", 5, 3, 3, 40000}, Case{"lap 1 without start", 1, -1, 0, 0},
                        Case{"lap 0 without start", 0, -1, 0, 0}, Case{"lap 4 without start", 4, -1, 0, 0}}) {
    SCOPED_TRACE(c.name);
    car_ = TCompetitorInfo();
    car_.Number = "7";
    car_.CurrentLap = c.startLap >= 0 ? c.startLap : c.currentLap;
    if (c.startLap >= 0) RecordSectionCrossing(car_, Crossing("SF", 100000));
    car_.CurrentLap = c.currentLap;
    RecordSectionCrossing(car_, Crossing("T1", 140000));
    EXPECT_EQ(Section(c.expectedLap, 0).SectionTime, c.expectedTime);
    EXPECT_EQ(Section(c.expectedLap, 0).EndElapsed, LiveSessionInfo.StartTime + 140000);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionLog"), 1);  // no row for a section without a time
}

TEST_F(SectionCrossingsTest, SectionOverMidnightGetsADayAdded) {
  LiveSessionInfo.StartTime = 86400000 - 10000;  // 23:59:50
  RecordSectionCrossing(car_, Crossing("SF", 0));
  TCrossingInfo end = Crossing("T1", 0);
  end.TOD = 20000;  // 00:00:20
  RecordSectionCrossing(car_, end);
  EXPECT_EQ(Section(3, 0).SectionTime, 30000);
}

// Live, and in a copy that took the session over (a snapshot holds no time base: the open sections are
// taken on the session's, but for the one whose entry crossing was timed before the start was known).
TEST_F(SectionCrossingsTest, SectionOpenedBeforeTheSessionStartWasKnownGetsNoTime) {
  for (const bool takenOver : {false, true}) {
    SCOPED_TRACE(takenOver ? "taken over" : "live");
    car_.LapTimes.clear();
    LiveSessionInfo.StartTime = 0;
    const TCrossingInfo entry = Crossing("SF", 100000);  // time of day on the elapsed base
    RecordSectionCrossing(car_, entry);
    car_.LapTimes[3].Crossings[0] = entry;
    LiveSessionInfo.StartTime = 36000000;  // the start arrives
    if (takenOver) {
      Competitors = {car_};
      TakeOpenSectionsOnTheSessionTimeBase();
      car_ = Competitors.at(0);
    }
    RecordSectionCrossing(car_, Crossing("T1", 130000));
    EXPECT_EQ(Section(3, 0).SectionTime, 0);
    RecordSectionCrossing(car_, Crossing("SF", 160000));  // S2 opened on the new base times normally
    EXPECT_EQ(Section(3, 1).SectionTime, 30000);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionLog WHERE Section = 'S1'"), 0);
}

TEST_F(SectionCrossingsTest, LateStartCompletesTheSection) {
  car_.CurrentLap = 0;
  RecordSectionCrossing(car_, Crossing("T1", 130000));  // the end arrives first
  EXPECT_EQ(Section(0, 0).SectionTime, 0);
  RecordSectionCrossing(car_, Crossing("SF", 100000));  // then its start
  EXPECT_EQ(Section(0, 0).SectionTime, 30000);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionLog WHERE SectionTime = 30000 AND Lap = 0 AND TOD = ?1",
                  {LiveSessionInfo.StartTime + 130000}),
            1);
}

TEST_F(SectionCrossingsTest, PitStopsAndStints) {
  car_.Stints.append(TStint());
  car_.Stints[0].StartLap = 1;
  RecordSectionCrossing(car_, Crossing("PI", 300000));
  EXPECT_EQ(car_.Stints[0].EndTime, 300000);
  EXPECT_EQ(car_.PitStops, 1);
  RecordSectionCrossing(car_, Crossing("PO", 325000));
  EXPECT_EQ(car_.PitStopTimes[0].SectionTime, 25000);
  EXPECT_EQ(car_.LastPitLap, 3);
  ASSERT_EQ(car_.Stints.size(), 2);
  EXPECT_EQ(car_.Stints[1].StartTime, 325000);

  // An exit without a seen entry: timed from the date-times, 0 when longer than the session so far.
  TCompetitorInfo other;
  other.Number = "9";
  other.CurrentLap = 5;
  RecordSectionCrossing(other, Crossing("PO", 400000));
  ASSERT_EQ(other.PitStopTimes.size(), 1);
  EXPECT_EQ(other.PitStopTimes[0].SectionTime, 0);
}

// A pit lane entry opens a stop while the session runs under green, red or yellow, and under no other
// flag.
TEST_F(SectionCrossingsTest, PitEntryOpensAStopUnderGreenRedAndYellowOnly) {
  const std::pair<const char*, bool> flags[] = {
      {"G", true}, {"Y", true}, {"R", true}, {"W", false}, {"K", false}};
  for (const auto& [flag, opens] : flags) {
    SCOPED_TRACE(flag);
    TCompetitorInfo car = car_;
    RecordSectionCrossing(car, Crossing("PI", 300000, flag));
    ASSERT_EQ(car.PitStopTimes.size(), opens ? 1 : 0);
    EXPECT_EQ(car.PitStops, opens ? 1 : 0);
    if (!opens) continue;
    EXPECT_EQ(car.PitStopTimes[0].StartElapsed, LiveSessionInfo.StartTime + 300000);
    EXPECT_EQ(car.PitStopTimes[0].TrackStatus, flag);
  }
}

TEST_F(SectionCrossingsTest, GreenAverageSkipsSlowLapsAndCautionAverageStaysUntilTheLeaderRefreshes) {
  car_.LapTimes.resize(6);
  const int32_t times[] = {0, 30000, 31000, 50000, 32000, 0};
  for (int lap = 1; lap <= 4; ++lap) {
    car_.LapTimes[lap].Sections.resize(5);
    TSectionTimes& s = car_.LapTimes[lap].Sections[0];
    s.SectionTime = times[lap];
    s.Status = "T";
    s.TrackStatus = "G";
  }
  car_.LastGreenLap.Sections.resize(1);
  car_.LastGreenLap.Sections[0].SectionTime = 31000;
  car_.Laps = 4;
  car_.CurrentLap = 5;
  RecordSectionCrossing(car_, Crossing("SF", 100000));
  RecordSectionCrossing(car_, Crossing("T1", 131000));                           // lap 5: 31000, green
  EXPECT_EQ(ReferenceLap.Sections[0].SectionTime, (31000 + 32000 + 31000) / 3);  // lap 3 (50000) left out
  EXPECT_EQ(car_.LastGreenLap.Lap, 5);

  // Caution: the first average stays while cars other than the leader end the section.
  TCompetitorInfo yellow;
  yellow.Number = "9";
  yellow.Rank = 2;
  yellow.CurrentLap = 2;
  yellow.Laps = 1;
  RecordSectionCrossing(yellow, Crossing("SF", 200000, "Y"));
  RecordSectionCrossing(yellow, Crossing("T1", 250000, "Y"));
  EXPECT_EQ(SectionAverages.Sections[0].SectionTime, 50000);
  yellow.CurrentLap = 3;
  yellow.Laps = 2;
  RecordSectionCrossing(yellow, Crossing("SF", 300000, "Y"));
  RecordSectionCrossing(yellow, Crossing("T1", 360000, "Y"));
  EXPECT_EQ(SectionAverages.Sections[0].SectionTime, 50000);
  yellow.Rank = 1;
  yellow.CurrentLap = 4;
  yellow.Laps = 3;
  RecordSectionCrossing(yellow, Crossing("SF", 400000, "Y"));
  RecordSectionCrossing(yellow, Crossing("T1", 470000, "Y"));
  EXPECT_EQ(SectionAverages.Sections[0].SectionTime, 70000);
}

TEST_F(SectionCrossingsTest, RebuildTimesSectionsFromStoredCrossings) {
  car_.LapTimes.resize(4);
  auto put = [&](int lap, int line, int64_t elapsed) {
    car_.LapTimes[lap].Crossings.resize(4);
    TCrossingInfo& c = car_.LapTimes[lap].Crossings[line];
    c.TimeLine = TrackData.TimeLines[line].Name;
    c.ElapsedTime = elapsed;
    c.TrackStatus = "G";
  };
  put(1, 1, 30000);  // lap 1: no SF start, T1 at 30 s
  put(2, 0, 90000);
  put(2, 1, 121000);
  put(3, 0, 150000);
  car_.FastLap = 2;
  RegenerateSectionTimes(car_, true);
  EXPECT_EQ(Section(1, 0).SectionTime, 30000);  // from the session start
  EXPECT_EQ(Section(1, 1).SectionTime, 60000);  // T1 to the next lap's SF
  EXPECT_EQ(Section(2, 0).SectionTime, 31000);
  EXPECT_EQ(Section(2, 1).SectionTime, 29000);
  EXPECT_EQ(Section(2, 4).SectionTime, 0);  // same start and end line, not the control line
  EXPECT_EQ(car_.OptimalLap.Sections[0].SectionTime, 30000);
  EXPECT_EQ(car_.OptimalLap.Sections[1].SectionTime, 29000);
  EXPECT_EQ(car_.OptimalLap.LapTime, 59000);
  EXPECT_EQ(car_.FastLapData.Sections[0].SectionTime, 31000);
}

TEST_F(SectionCrossingsTest, LiveForwardingTakesTheCarsLastCrossing) {
  car_.LapTimes.resize(4);
  car_.LapTimes[3].Crossings.resize(4);
  car_.LapTimes[3].Crossings[0] = Crossing("SF", 100000);
  car_.LapTimes[3].Crossings[1] = Crossing("T1", 130000);
  car_.Telemetry.TimeLineIndex = 0;
  RegenerateSectionTimes(car_, false);
  car_.Telemetry.TimeLineIndex = 1;
  RegenerateSectionTimes(car_, false);
  car_.Telemetry.TimeLineIndex = 7;  // no such slot: nothing happens
  RegenerateSectionTimes(car_, false);
  EXPECT_EQ(Section(3, 0).SectionTime, 30000);
}

}  // namespace
}  // namespace tarvik
