/*
 * Checks how passes between cars are counted from the line crossings stored in the session
 * database. Crossings get there either through Log, one row at a time, or from the cars' lap
 * records through SaveLineCrossings. UpdatePasses then judges one car's run between two lines,
 * while RecalculatePasses works through the whole session, and both leave their counts in the laps
 * and sections of Competitors.
 */
#include "model/passes.h"

#include "model/model_globals.h"
#include "model/session_row_writers.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

// Lines T1 and T2 with a section S2 ending at T2. Car 7 drives T1 (10 s) to T2 (20 s).
class PassesTest : public SessionDbTest {
 protected:
  void SetUp() override {
    SessionDbTest::SetUp();
    LiveSessionInfo.SessionCode = "R1";
    for (const char* line : {"T1", "T2", "M1"}) {
      TTimeLine timeline;
      timeline.Name = line;
      TrackData.TimeLines.append(timeline);
    }
    // M1 is the mapped line: a run that starts or ends there must count nothing, even with
    // crossings stored for it.
    TrackData.TimeLines[2].HasTrackTimeLine = true;
    TSectionData section;
    section.Name = "S2";
    section.Start = "T1";
    section.End = "T2";
    TrackData.SectionList.append(section);
    for (const char* number : {"7", "8", "9", "10"}) {
      TCompetitorInfo car;
      car.Number = number;
      car.CurrentLap = 5;
      // Six records make index 5, the current lap, valid; the tests write counts to laps 4 and 5.
      car.LapTimes.resize(6);
      Competitors.append(car);
    }
  }
  // Writes straight to the log without touching the cars' laps, so a test can store a crossing on
  // any lap, flag or session. The defaults describe a green lap of the live session.
  void Log(const QString& number, const QString& line, int64_t elapsed, int lap, const QString& track = "G",
           const QString& session = "R1") {
    LineCrossingLogRow row;
    row.SessionCode = session;
    row.Number = number;
    row.TimeLine = line;
    row.ElapsedTime = elapsed;
    row.Lap = lap;
    row.TrackStatus = track;
    AppendLineCrossingLogRow(SessionDatabase, row);
  }
};

TEST_F(PassesTest, CountsCarsThatCrossedBothLinesInsideTheWindow) {
  Log("7", "T1", 10000, 5);
  Log("7", "T2", 20000, 5);
  Log("8", "T1", 11000, 4);  // passed car 7
  Log("8", "T2", 19000, 4);
  Log("9", "T1", 12000, 5, "Y");  // under yellow: not counted
  Log("9", "T2", 18000, 5, "Y");
  Log("10", "T1", 9000, 5);  // crossed T1 before car 7: no pass
  Log("10", "T2", 19500, 5);
  Log("10", "T1", 11500, 6, "G", "Q1");  // another session in the same file
  Log("10", "T2", 19600, 6, "G", "Q1");
  // Car 7 runs from 10000 to 20000. Car 8 starts later, at 11000, and arrives earlier, at 19000,
  // so it passed car 7. Car 10 was ahead at T1 with 9000, and its pair that would fit, 11500 and
  // 19600, belongs to Q1.
  UpdatePasses(Competitors[0], 10000, "T1", 20000, "T2");
  EXPECT_EQ(Competitors[1].LapTimes[4].Passes, 1);
  EXPECT_EQ(Competitors[1].LapTimes[4].Sections[0].Passed, 1);  // the section counts the other way round
  EXPECT_EQ(Competitors[0].LapTimes[5].Passed, 1);
  EXPECT_EQ(Competitors[0].LapTimes[5].Sections[0].Passes, 1);
  EXPECT_EQ(Competitors[0].LapTimes[5].Passes, 0);  // never itself
  EXPECT_EQ(Competitors[2].LapTimes[5].Passes, 0);
  EXPECT_EQ(Competitors[3].LapTimes[5].Passes, 0);
}

TEST_F(PassesTest, UnknownOrMappedLinesAndEmptyStartsCountNothing) {
  Log("8", "T1", 11000, 4);
  Log("8", "T2", 19000, 4);
  Log("8", "M1", 19000, 4);
  struct Case {
    int32_t start;
    QString startLine, endLine;
  };
  // A start time of 0 means the first line was never crossed. The name holding quotes must be
  // taken as a plain text that matches no line, not as part of the query; otherwise car 8's stored
  // run could be counted.
  for (const Case& c : {Case{10000, "T1", "M1"}, Case{10000, "M1", "T2"}, Case{10000, "XX", "T2"},
                        Case{0, "T1", "T2"}, Case{10000, "", "T2"}, Case{10000, "T1\" OR \"1\"=\"1", "T2"}}) {
    UpdatePasses(Competitors[0], c.start, c.startLine, 20000, c.endLine);
    EXPECT_EQ(Competitors[0].LapTimes[5].Passed, 0) << c.startLine.toStdString() << c.endLine.toStdString();
  }
}

TEST_F(PassesTest, RecalculationCountsEachConsecutivePairOnce) {
  auto put = [](TCompetitorInfo& car, int lap, int line, int64_t elapsed) {
    car.LapTimes[lap].Crossings.resize(2);
    car.LapTimes[lap].Crossings[line].TimeLine = TrackData.TimeLines[line].Name;
    car.LapTimes[lap].Crossings[line].ElapsedTime = elapsed;
    car.LapTimes[lap].Crossings[line].TrackStatus = "G";
  };
  put(Competitors[0], 1, 0, 10000);
  put(Competitors[0], 1, 1, 20000);
  put(Competitors[1], 1, 0, 11000);
  put(Competitors[1], 1, 1, 19000);
  // A count left from before would otherwise add to the new one; the recalculation must bring it
  // to 0, as car 7 passed nobody.
  Competitors[0].LapTimes[1].Passes = 9;  // stale counts are cleared first
  SaveLineCrossings();
  for (auto& car : Competitors)
    for (auto& lap : car.LapTimes) lap.Lap = 1;  // every stored crossing is on lap 1
  // The saved rows are brought to the same lap and flag as the records, so the counts land on lap
  // 1 and no row is left out for its track status.
  SessionDatabase.Execute("UPDATE LineCrossingLog SET Lap = 1, TrackStatus = 'G'");
  EXPECT_EQ(RecalculatePasses(), 2);
  EXPECT_EQ(Competitors[0].LapTimes[1].Passed, 1);
  EXPECT_EQ(Competitors[0].LapTimes[1].Passes, 0);
  EXPECT_EQ(Competitors[1].LapTimes[1].Passes, 1);
}

TEST_F(PassesTest, SavingCrossingsTwiceWritesNoDuplicatesAndSkipsEmptySlots) {
  TCompetitorInfo& car = Competitors[0];
  // CurrentLap is 3 while the last record has index 2, so the two ways of filling in a missing lap
  // number give different results.
  car.CurrentLap = 3;
  car.LapTimes.resize(3);
  for (int lap = 0; lap < 3; ++lap) {
    car.LapTimes[lap].Crossings.resize(3);  // slot 2 never filled
    car.LapTimes[lap].Driver = "Ann";
    for (int line = 0; line < 2; ++line) {
      TCrossingInfo& c = car.LapTimes[lap].Crossings[line];
      c.TimeLine = TrackData.TimeLines[line].Name;
      // The 1 at the end keeps the very first crossing above 0, since a time of 0 or less counts
      // as not crossed and is not saved.
      c.ElapsedTime = lap * 60000 + line * 10000 + 1;
    }
  }
  car.LapTimes[2].Lap = 0;  // the car's last lap record without a lap number
  car.LapTimes[1].Lap = 0;
  SaveLineCrossings();
  SaveLineCrossings();
  // Three laps with two filled lines each make 6 rows, and the second save adds none.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LineCrossingLog"), 6);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LineCrossingLog WHERE TimeLine = '' OR ElapsedTime <= 0"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LineCrossingLog WHERE SessionCode = 'R1' AND Driver = 'Ann'"), 6);
  // Here Count fetches a lap number rather than a number of rows. 120001 is lap 2 at the first
  // line: 2 * 60000 + 0 + 1.
  EXPECT_EQ(Count("SELECT Lap FROM LineCrossingLog WHERE ElapsedTime = 120001"), 3);  // CurrentLap
  EXPECT_EQ(Count("SELECT Lap FROM LineCrossingLog WHERE ElapsedTime = 60001"), 1);   // its index
  EXPECT_EQ(Count("SELECT Lap FROM LineCrossingLog WHERE ElapsedTime = 1"), 0);
}

}  // namespace
}  // namespace tarvik
