// The line crossing message "$L": lookup, gap on track, lap counting at the control line, car state,
// the crossing record and log row, and the per-line crossing lists with their passes.
#include <QDateTime>

#include "feed/crossing_list.h"
#include "laps_test_fixture.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr int32_t kSecond = 10000;  // time units at 0.1 ms

QByteArray Hex(int64_t value) { return QByteArray::number(static_cast<qlonglong>(value), 16).toUpper(); }

// A "$L" message: car, line, elapsed time, flag and crossing status; transponder 3E8 + the car number.
QByteArray LLine(const QByteArray& car, const QByteArray& line, int64_t elapsed, const QByteArray& flag = "G",
                 const QByteArray& status = "", const QByteArray& session = "R1") {
  const QByteArray transponder = Hex(1000 + car.toInt());
  return "$L|1|2|" + session + "|" + car + "|" + transponder + "|" + line + "|S|" + Hex(elapsed) + "|" +
         flag + "|" + status;
}

class LineCrossingTest : public LapFeedTest {
 protected:
  void SetUp() override {
    LapFeedTest::SetUp();
    SetTimeLines({"SF", "T1", "T2", "T3", "SFP"});
    TrackData.ControlLineIndex = 0;
    TrackData.PitControlLineIndex = 4;
    TrackData.MinimumLapTime = 20 * kSecond;
    LiveSessionInfo.RunType = "R";
  }
  TCompetitorInfo& Car(const QString& number) {
    for (TCompetitorInfo& car : Competitors)
      if (car.Number == number) return car;
    ADD_FAILURE() << "no car " << number.toStdString();
    return Competitors[0];
  }
  // A section from line `start` to line `end`.
  static void AddSection(const QString& name, const QString& start, const QString& end) {
    TSectionData section;
    section.Name = name;
    section.Start = start;
    section.End = end;
    section.Active = true;
    section.Length = 0.5;
    TrackData.SectionList.append(section);
    TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());
  }
  // The cars of line d's crossings in the list's order.
  static QStringList CarsAtLine(qsizetype d) {
    QStringList cars;
    for (const TLineCrossingEntry& entry : LineCrossings.Lines.at(d).Crossings)
      cars.append(LineCrossings.CarNumbers.at(entry.Car));
    return cars;
  }
};

TEST_F(LineCrossingTest, UnknownLineOrCarChangesNothing) {
  EXPECT_EQ(Process(LLine("7", "XX", 10 * kSecond)), pmHandled);
  EXPECT_EQ(Process(LLine("7", "", 10 * kSecond)), pmHandled);
  EXPECT_EQ(Process(LLine("7", "T\xC9", 10 * kSecond)), pmHandled);
  EXPECT_EQ(Process(LLine("", "T1", 10 * kSecond)), pmHandled);
  EXPECT_TRUE(Competitors.isEmpty());
  EXPECT_TRUE(TrackData.TimeLines[1].LastCar.isEmpty());
  EXPECT_EQ(Rows("LineCrossingLog"), 0);
}

TEST_F(LineCrossingTest, GapOnTrackToThePreviousCarAtTheLine) {
  EXPECT_EQ(Process(LLine("7", "T1", 100 * kSecond)), pmLineCrossing + 0);
  EXPECT_EQ(Process(LLine("8", "T1", 105000 * 10)), pmLineCrossing + 1);
  EXPECT_EQ(Car("8").GapOnTrack, 5 * kSecond);
  EXPECT_EQ(Car("8").PriorCar, "7");
  // A crossing older than the line's latest: no gap, no prior car, the line keeps its latest time.
  Process(LLine("9", "T1", 90 * kSecond));
  EXPECT_EQ(Car("9").GapOnTrack, 0);
  EXPECT_TRUE(Car("9").PriorCar.isEmpty());
  EXPECT_EQ(TrackData.TimeLines[1].LastElapsed, 1050000);
  EXPECT_EQ(TrackData.TimeLines[1].LastCar, "9");
  EXPECT_EQ(Value("SELECT GapOnTrack FROM LineCrossingLog WHERE Number='8'").toInt(), 5 * kSecond);
  EXPECT_EQ(Value("SELECT PriorCar FROM LineCrossingLog WHERE Number='8'").toString(), "7");
}

TEST_F(LineCrossingTest, PracticeCrossingOfAPitLaneLineLeavesTheGap) {
  LiveSessionInfo.RunType = "P";
  TrackData.TimeLines[3].HasTrackTimeLine = true;
  Process(LLine("7", "T3", 100 * kSecond));
  Process(LLine("8", "T1", 50 * kSecond));
  Car("8").GapOnTrack = 777;
  Car("8").PriorCar = "5";
  Process(LLine("8", "T3", 101 * kSecond, "G", "P"));
  EXPECT_EQ(Car("8").GapOnTrack, 777);
  EXPECT_EQ(Car("8").PriorCar, "5");
}

TEST_F(LineCrossingTest, RowSessionCodeFromFieldFour) {
  struct Case {
    QByteArray field;
    QString stored;
  } cases[] = {{"1.2", "1.2"}, {"12.45", "12.45"}, {"R2", "R1"}, {"1", "R1"}, {"123.56", "R1"}};
  int64_t elapsed = 10 * kSecond;
  for (const Case& c : cases) {
    Process(LLine("7", "T1", elapsed += kSecond, "G", "", c.field));
    EXPECT_EQ(Value("SELECT SessionCode FROM LineCrossingLog ORDER BY IDX DESC LIMIT 1").toString(), c.stored)
        << c.field.toStdString();
  }
}

TEST_F(LineCrossingTest, LogRowColumns) {
  Process("$C|N|K1|R1|1|7|3EF|2|" + Hex(130 * kSecond) + "|" + Hex(65 * kSecond) + "|T|" + Hex(65 * kSecond) +
          "|2|0|0|0|0|||Active|G|||1|0|Ana Lind|9");
  Process(LLine("7", "T2", 150 * kSecond, "Y", ""));
  EXPECT_EQ(Rows("LineCrossingLog",
                 "Number='7' AND TransponderID=1007 AND Driver='Ana Lind' AND TimeLine='T2'"
                 " AND Source='S' AND ElapsedTime=1500000 AND TrackStatus='Y'"
                 " AND CrossingStatus='T' AND Lap=3 AND OT_Remain=9"),
            1);
}

TEST_F(LineCrossingTest, AbsoluteTimeForms) {
  const TDateTime start = EncodeDate(2024, 5, 1) + EncodeTime(12, 0, 0, 0);
  LiveSessionInfo.StartDateTime = start;
  LiveSessionInfo.TOD = start + 60.0 / 86400;  // the last heartbeat, a minute in
  const int64_t microseconds = FromTDateTime(start).toMSecsSinceEpoch() * 1000 + 90500000;  // 90.5 s in
  QByteArray minusOne = LLine("7", "T1", 0);
  minusOne.replace("|3EF|", "|-1|").replace("|T1|S|0|", "|T1|S|" + Hex(microseconds) + "|");
  EXPECT_EQ(Process(minusOne), pmLineCrossing);
  EXPECT_NEAR(Car("7").SectionStartTime, 905000, 1);
  EXPECT_EQ(Process(LLine("8", "T1", microseconds + 1000000)), pmLineCrossing + 1);  // 9+ digits
  EXPECT_NEAR(Car("8").SectionStartTime, 915000, 1);
  const QByteArray bad = LLine("9", "T1", 0).replace("|T1|S|0|", "|T1|S|12345678X|");
  EXPECT_EQ(Process(bad), pmNoMessage);
  EXPECT_EQ(Competitors.size(), 2);
}

TEST_F(LineCrossingTest, RelativeTimeThatIsNoNumberReadsZero) {
  EXPECT_EQ(Process(LLine("7", "T1", 0).replace("|T1|S|0|", "|T1|S|1G|")), pmLineCrossing);
  EXPECT_EQ(Car("7").SectionStartTime, 0);
}

TEST_F(LineCrossingTest, LapsAreCountedAtTheControlLine) {
  EXPECT_EQ(TrackData.ControlLine, "SF");
  Process(LLine("7", "SF", 5 * kSecond));  // the start: at or below the shortest lap, no lap
  EXPECT_EQ(Car("7").Laps, 0);
  EXPECT_EQ(Car("7").CurrentLap, 1);
  Process(LLine("7", "T1", 30 * kSecond));
  Process(LLine("7", "SF", 65 * kSecond));
  Process(LLine("7", "T1", 90 * kSecond));
  Process(LLine("7", "SF", 125 * kSecond));
  EXPECT_EQ(Car("7").Laps, 2);
  EXPECT_EQ(Car("7").CurrentLap, 3);
  EXPECT_EQ(Car("7").ElapsedTime, 125 * kSecond);
  EXPECT_EQ(Car("7").LapTimes[1].Crossings[1].ElapsedTime, 30 * kSecond);
  EXPECT_EQ(Car("7").LapTimes[2].Crossings[1].ElapsedTime, 90 * kSecond);
  EXPECT_EQ(Car("7").LapTimes[3].Crossings[0].ElapsedTime, 125 * kSecond);
  // Under the checkered flag the lap count stays.
  Process(LLine("7", "SF", 185 * kSecond, "K"));
  EXPECT_EQ(Car("7").Laps, 2);
}

TEST_F(LineCrossingTest, FirstLapCrossingsBelongToLapOneWhileTheClockRuns) {
  Process(LLine("7", "T1", 10 * kSecond));
  EXPECT_EQ(Car("7").CurrentLap, 0);  // before the session clock runs: lap 0
  LiveSessionInfo.ElapsedTime = 12;
  Process(LLine("8", "T1", 11 * kSecond));
  Process(LLine("8", "T2", 14 * kSecond));
  EXPECT_EQ(Car("8").CurrentLap, 1);
  EXPECT_EQ(Car("8").LapTimes[1].Crossings[1].Lap, 1);
  EXPECT_EQ(Car("8").LapTimes[1].Crossings[2].ElapsedTime, 14 * kSecond);
  // Crossing the control line (no lap: below the shortest lap) starts lap 1 itself, not lap 2.
  Process(LLine("8", "SF", 18 * kSecond));
  EXPECT_EQ(Car("8").CurrentLap, 1);
  EXPECT_EQ(Car("8").LapTimes[1].Crossings[0].ElapsedTime, 18 * kSecond);
}

TEST_F(LineCrossingTest, FirstLapSectionGetsOneLogRowFromCrossingsAndSectionMessage) {
  AddSection("S2", "T1", "T2");
  LiveSessionInfo.StartTime = 1000;
  LiveSessionInfo.ElapsedTime = 12;
  Process(LLine("8", "T1", 11 * kSecond));
  Process(LLine("8", "T2", 14 * kSecond));
  // The section message of the same passage: 0 laps completed, so lap 1, as the crossings say.
  Process("$S|N|1|R1|8|3F0|S2|" + Hex(14 * kSecond + 1000) + "|" + Hex(3 * kSecond) + "|0");
  EXPECT_EQ(Rows("SectionLog", "Section='S2'"), 1);
  EXPECT_EQ(Rows("SectionLog", "Section='S2' AND Lap=1"), 1);
  EXPECT_EQ(Car("8").LapTimes[1].Sections[0].SectionTime, 3 * kSecond);
}

TEST_F(LineCrossingTest, PitLaneStateByPitLines) {
  SetTimeLines({"SF", "L1", "PO", "L3", "L4", "PI", "L6"});
  PitInLineIndex = 5;
  PitOutLineIndex = 2;
  struct Case {
    QByteArray line;
    QString status;
  } cases[] = {{"L6", "In Pit"}, {"L1", "In Pit"}, {"L3", "Active"}};
  int64_t elapsed = 10 * kSecond;
  for (const Case& c : cases) {
    Process(LLine("7", c.line, elapsed += kSecond, "G", "P"));
    EXPECT_EQ(Car("7").Status, c.status) << c.line.toStdString();
  }
  TrackData.Oval = true;
  Process(LLine("7", "L3", elapsed += kSecond, "G", "P"));
  EXPECT_EQ(Car("7").Status, "In Pit");

  // A pit lane that does not span the control line: in the pit from the pit-in line up to the pit-out
  // line, where the car is "Active" again.
  TrackData.Oval = false;
  PitInLineIndex = 1;
  PitOutLineIndex = 4;
  const Case inside[] = {{"L1", "In Pit"}, {"L3", "In Pit"}, {"L4", "Active"}, {"L6", "Active"}};
  for (const Case& c : inside) {
    Process(LLine("7", c.line, elapsed += kSecond, "G", "P"));
    EXPECT_EQ(Car("7").Status, c.status) << "pit lane inside the lap, " << c.line.toStdString();
  }
}

// Where the pit lane shares the track's control line, its stop is counted at the pit-in crossing under a
// flag of a running session; a pit lane with its own control line counts it by its lap instead.
TEST_F(LineCrossingTest, PitStopIsCountedAtThePitInCrossingWhereThePitLaneSharesTheControlLine) {
  SetTimeLines({"SF", "T1", "PI", "T3", "SFP"});
  TrackData.ControlLine = "SF";
  PitInLine = "PI";
  struct Case {
    bool shared;
    QByteArray flag;
    int32_t stops;
  } cases[] = {{true, "G", 1}, {true, "Y", 1}, {true, "K", 1},  {true, "R", 1},
               {true, "C", 0}, {true, "W", 0}, {false, "G", 0}, {false, "Y", 0}};
  int64_t elapsed = 10 * kSecond;
  int car = 10;
  for (const Case& c : cases) {
    TrackData.PitControlLine = c.shared ? TrackData.ControlLine : QStringLiteral("SFP");
    const QByteArray number = QByteArray::number(++car);
    Process(LLine(number, "PI", elapsed += kSecond, c.flag, "P"));
    Process(LLine(number, "T3", elapsed += kSecond, c.flag, "P"));
    EXPECT_EQ(Car(number).PitStops, c.stops)
        << (c.shared ? "shared" : "own") << " control line, flag " << c.flag.toStdString();
  }
}

TEST_F(LineCrossingTest, LateCrossingTakesTheFlagOfItsPeriod) {
  for (int32_t start : {0, 100 * kSecond, 200 * kSecond}) {
    TFlagInfo period;
    period.StartElapsed = start;
    period.TrackStatus = start == 0 ? "G" : start == 100 * kSecond ? "Y" : "R";
    FlagPeriods.append(period);
  }
  Process(LLine("7", "T2", 260 * kSecond));
  Process(LLine("7", "T1", 250 * kSecond, "G"));
  EXPECT_EQ(Value("SELECT TrackStatus FROM LineCrossingLog WHERE TimeLine='T1'").toString(), "R");
  Process(LLine("7", "T1", 150 * kSecond, "G"));
  EXPECT_EQ(Value("SELECT TrackStatus FROM LineCrossingLog WHERE ElapsedTime=1500000").toString(), "Y");
}

TEST_F(LineCrossingTest, LapBeyondTheLongestLapListIsRejected) {
  Process(LLine("7", "T1", 10 * kSecond));
  Car("7").CurrentLap = 0x7FFFFFFF;
  EXPECT_EQ(Process(LLine("7", "T2", 20 * kSecond)), pmHandled);
  EXPECT_LE(Car("7").LapTimes.size(), 2);
  EXPECT_EQ(Rows("LineCrossingLog"), 1);
}

TEST_F(LineCrossingTest, CrossingListKeepsTimeOrderAndCountsPassesInARace) {
  AddSection("S2", "T1", "T2");
  AddSection("S3", "T2", "T3");
  Process(LLine("1", "T1", 100 * kSecond));  // A ahead at T1
  Process(LLine("2", "T1", 102 * kSecond));
  Process(LLine("1", "T2", 205 * kSecond));  // A's later crossing arrives first
  const int32_t lap = Car("1").CurrentLap;
  ASSERT_LT(lap, Car("1").LapTimes.size());
  ASSERT_LT(lap, Car("2").LapTimes.size());
  Car("1").LapTimes[lap].Sections.resize(2);  // the section times of the lap so far
  Car("2").LapTimes[lap].Sections.resize(2);
  Process(LLine("2", "T2", 203 * kSecond));  // B was there earlier: B passed A
  EXPECT_EQ(CarsAtLine(2), (QStringList{"2", "1"}));
  const TTimeLineCrossings& t2 = LineCrossings.Lines[2];
  EXPECT_EQ(t2.Crossings[0].ElapsedTime, 203 * kSecond);
  EXPECT_EQ(t2.Crossings[0].Lap, lap);
  EXPECT_EQ(t2.LastElapsed, 205 * kSecond);
  EXPECT_EQ(t2.LastNumber, "1");
  EXPECT_EQ(t2.TimeLine, "T2");
  EXPECT_EQ(Car("1").LapTimes[lap].Passed, 1);
  EXPECT_EQ(Car("2").LapTimes[lap].Passes, 1);
  EXPECT_EQ(Car("2").LapTimes[lap].Sections[0].Passes, 1);  // S2 ends at T2
  EXPECT_EQ(Car("1").LapTimes[lap].Sections[0].Passed, 1);
  EXPECT_EQ(Car("2").LapTimes[lap].Sections[1].Passes, 0);
}

TEST_F(LineCrossingTest, CrossingListInPracticeCountsNoPassAndEqualTimesKeepArrivalOrder) {
  LiveSessionInfo.RunType = "P";
  Process(LLine("1", "T1", 100 * kSecond));
  Process(LLine("2", "T1", 102 * kSecond));
  Process(LLine("1", "T2", 205 * kSecond));
  Process(LLine("2", "T2", 203 * kSecond));
  Process(LLine("3", "T2", 205 * kSecond));
  EXPECT_EQ(CarsAtLine(2), (QStringList{"2", "1", "3"}));
  EXPECT_EQ(Car("2").LapTimes[Car("2").CurrentLap].Passes, 0);
}

TEST_F(LineCrossingTest, PassAtTheFirstLineComparesWithThePreviousLap) {
  Process(LLine("1", "T3", 100 * kSecond));  // lap 0: A ahead at the last line
  Process(LLine("2", "T3", 101 * kSecond));
  Process(LLine("1", "SF", 150 * kSecond));  // into lap 1
  Process(LLine("2", "SF", 149 * kSecond));  // B got there first
  ASSERT_GE(Car("1").LapTimes.size(), 2);
  ASSERT_GE(Car("2").LapTimes.size(), 2);
  EXPECT_EQ(Car("2").LapTimes[1].Passes, 1);
  EXPECT_EQ(Car("1").LapTimes[1].Passed, 1);
}

TEST_F(LineCrossingTest, FeedFragment) {
  const QList<int32_t> results = ProcessFile("line_crossings.feed");
  EXPECT_EQ(results, (QList<int32_t>{pmLineCrossing, pmLineCrossing + 1, pmHandled, pmNoMessage,
                                     pmLineCrossing, pmLineCrossing}));
  EXPECT_EQ(Competitors[0].Laps, 1);
  EXPECT_EQ(Rows("LineCrossingLog"), 4);
}

}  // namespace
}  // namespace tarvik
