/*
 * Feeds "$S" section messages to the decoder and checks where each passage ends up: the car's lap
 * in Competitors, the SectionLog table, the pit stops, the caution and green averages, and the
 * session's start time. Section builds the message, and SetUp loads an oval track and puts a race
 * under green with its clock running, so a test changes just what it examines. Elapsed times are
 * the time of day less StartTime, which is why several tests first clear or move that value.
 * Results are read from the global lists after the message.
 */
#include "feed_test_fixture.h"
#include "model/track_registry.h"
#include "platform/database.h"

namespace tarvik {
namespace {

// Session started at 10:00:00.0 (time units of 0.1 ms).
constexpr int32_t kStart = 360000000;

class SectionMessage : public FeedTest {
 protected:
  // The track feed goes in before the session fields are set, so nothing in it can overwrite them.
  // An ElapsedTime above 0 matters to the lap numbers: a message with n laps completed then
  // belongs to lap n + 1.
  void SetUp() override {
    FeedTest::SetUp();
    FeedOne(FeedFixture("oval_track.feed"));
    LiveSessionInfo.StartTime = kStart;
    LiveSessionInfo.ElapsedTime = 600;  // the session clock runs
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.RunType = QStringLiteral("R");
  }

  // "$S" for car `number`: section, time of day and section time (hex), laps completed (hex).
  static QByteArray Section(const QByteArray& number, const QByteArray& section, int32_t tod, int32_t time,
                            const QByteArray& laps, const QByteArray& kind = "N") {
    // The time of day and section time are passed as numbers and turned into hexadecimal here, but
    // the laps are passed as text and must already be hexadecimal: "40" means 64 laps. The
    // transponder is fixed at 0x1A.
    return FeedLine({"$S", kind, "0", "R2", number, "1A", section, QByteArray::number(tod, 16),
                     QByteArray::number(time, 16), laps});
  }
  static int64_t SectionLogRows() {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SectionLog")).toLongLong();
  }
};

TEST_F(SectionMessage, FilesTheSectionInTheCarsLapAndTheLog) {
  OpenDatabase();
  TCompetitorInfo& car = AddCar("7");
  car.Driver = QStringLiteral("A. Driver");
  car.GapOnTrack = 4500;
  car.PriorCar = QStringLiteral("12");
  car.PushToPass = 9;
  car.ElapsedTime = 1000;
  // This is 1234567 units, about 123.5 s, after the start. The section time 0x3000 is 12288 units,
  // about 1.23 s.
  const int32_t tod = kStart + 1234567;
  EXPECT_EQ(FeedOne(Section("7", "S2", tod, 0x3000, "4")), pmSection);

  const TCompetitorInfo& filed = Competitors.at(0);
  // Four laps completed put the car on lap 5. LapTimes is indexed by the lap number itself, so
  // slot 5 needs at least six entries.
  ASSERT_GE(filed.LapTimes.size(), 6);
  const int32_t s = FindSection(QStringLiteral("S2"));
  const TSectionTimes& record = filed.LapTimes.at(5).Sections.at(s);
  EXPECT_EQ(record.SectionIndex, 5);
  EXPECT_EQ(record.Name, QStringLiteral("S2"));
  EXPECT_EQ(record.SectionTime, 0x3000);
  EXPECT_EQ(record.ElapsedTime, 1234567);
  EXPECT_EQ(record.TOD, tod);
  // StartElapsed and EndElapsed are on the time-of-day scale, not the session clock: the end is
  // the time of day sent and the start is that less the section time.
  EXPECT_EQ(record.StartElapsed, tod - 0x3000);
  EXPECT_EQ(record.EndElapsed, tod);
  EXPECT_EQ(record.Status, QStringLiteral("T"));
  EXPECT_EQ(record.TrackStatus, QStringLiteral("G"));
  EXPECT_EQ(record.GapOnTrack, 4500);
  EXPECT_EQ(record.PriorCar, QStringLiteral("12"));
  EXPECT_EQ(record.PushToPass, 9);
  // A day has 864,000,000 units of 0.1 ms, so this is the time of day as a fraction of a day, here
  // about 0.418.
  EXPECT_DOUBLE_EQ(record.EndDateTime, tod / (86400000.0 * 10));
  EXPECT_EQ(filed.MinimumGap, 4500);
  EXPECT_EQ(filed.MinimumGapCar, QStringLiteral("12"));

  Query row(SessionDatabase);
  row.SetSql(QStringLiteral("SELECT * FROM SectionLog"));
  row.Open();
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Field(QStringLiteral("SessionCode")).toString(), QStringLiteral("R2"));
  EXPECT_EQ(row.Field(QStringLiteral("Number")).toString(), QStringLiteral("7"));
  EXPECT_EQ(row.Field(QStringLiteral("Driver")).toString(), QStringLiteral("A. Driver"));
  EXPECT_EQ(row.Field(QStringLiteral("TransponderID")).toInt(), 0x1A);
  EXPECT_EQ(row.Field(QStringLiteral("Section")).toString(), QStringLiteral("S2"));
  EXPECT_EQ(row.Field(QStringLiteral("ElapsedTime")).toLongLong(), 1234567);
  EXPECT_EQ(row.Field(QStringLiteral("TOD")).toLongLong(), tod);
  EXPECT_EQ(row.Field(QStringLiteral("SectionTime")).toInt(), 0x3000);
  EXPECT_EQ(row.Field(QStringLiteral("Lap")).toInt(), 5);
  // The log spells the status "Active" where the lap record above holds "T".
  EXPECT_EQ(row.Field(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
  EXPECT_EQ(row.Field(QStringLiteral("TrackStatus")).toString(), QStringLiteral("G"));
  EXPECT_EQ(row.Field(QStringLiteral("GapOnTrack")).toInt(), 4500);
  EXPECT_EQ(row.Field(QStringLiteral("PriorCar")).toString(), QStringLiteral("12"));
  row.Close();

  FeedOne(Section("7", "S2", tod, 0x3000, "4"));
  EXPECT_EQ(SectionLogRows(), 1) << "the same car, section, lap and time edits its row";
  // A passage five units later counts as a different one, so a row is added instead of edited.
  FeedOne(Section("7", "S2", tod + 5, 0x3001, "4"));
  EXPECT_EQ(SectionLogRows(), 2);
}

TEST_F(SectionMessage, IgnoredMessagesChangeNothing) {
  AddCar("7");
  struct Case {
    const char* name;
    QByteArray line;
  };
  // A dropped message still returns pmSection, so the cases are judged by the car list and the
  // car's laps. "1O0" contains the letter O. 7FFFFFFE plus one still fits 32 bits, so it takes a
  // limit on laps, not an overflow, to drop it. FFFFFFFE reads as -2 and would give lap -1.
  const Case cases[] = {
      {"section time 0", Section("7", "S2", kStart + 100, 0, "4")},
      {"section time empty", FeedLine({"$S", "N", "0", "R2", "7", "1A", "S2", "100", "", "4"})},
      {"kind R", Section("7", "S2", kStart + 100, 0x3000, "4", "R")},
      {"unknown car", Section("99", "S2", kStart + 100, 0x3000, "4")},
      {"time of day no number", FeedLine({"$S", "N", "0", "R2", "7", "1A", "S2", "1O0", "3000", "4"})},
      {"lap beyond any race", Section("7", "S2", kStart + 100, 0x3000, "7FFFFFFE")},
      {"lap below zero", Section("7", "S2", kStart + 100, 0x3000, "FFFFFFFE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FeedOne(c.line), pmSection);
    ASSERT_EQ(Competitors.size(), 1);
    EXPECT_TRUE(Competitors.at(0).LapTimes.isEmpty());
  }
}

TEST_F(SectionMessage, UnknownCarsAreAddedOnlyByFeedVersion13) {
  FeedOne(Section("44", "S2", kStart + 100, 0x3000, "4"));
  EXPECT_TRUE(Competitors.isEmpty());
  // The same message is fed again with just the version changed, so the version alone decides
  // whether car 44 is created. Its transponder comes from field 6 of the message.
  decoder_.FeedVersion = "1.3";
  FeedOne(Section("44", "S2", kStart + 100, 0x3000, "4"));
  ASSERT_EQ(Competitors.size(), 1);
  EXPECT_EQ(Competitors.at(0).TransponderID, 0x1A);
}

TEST_F(SectionMessage, LapFollowsTheSessionClock) {
  const int32_t s = FindSection(QStringLiteral("S2"));
  struct Case {
    const char* name;
    double sessionElapsed;
    QByteArray laps;
    int32_t carLaps;
    qsizetype lap;
  };
  // Laps are hexadecimal, so A is 10: lap 11 with the clock running, but lap 10 while the clock
  // stands at 0. A count that cannot be read falls back on the car's own 3 laps plus one, lap 4.
  const Case cases[] = {
      {"clock running", 600, "A", 0, 11},
      {"before the clock runs", 0, "A", 0, 10},
      {"laps no number: the car's laps + 1", 600, "x", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new car for each case starts without laps, so the size checked below shows which slot this
    // message filled.
    Competitors.clear();
    AddCar("7").Laps = c.carLaps;
    LiveSessionInfo.ElapsedTime = c.sessionElapsed;
    FeedOne(Section("7", "S2", kStart + 100, 0x3000, c.laps));
    const TCompetitorInfo& car = Competitors.at(0);
    ASSERT_EQ(car.LapTimes.size(), c.lap + 1);
    EXPECT_EQ(car.LapTimes.at(c.lap).Sections.at(s).SectionIndex, c.lap);
  }
}

TEST_F(SectionMessage, FirstSectionAtTheControlLineTeachesTheStartTime) {
  // Zero stands here for a start time not yet learned.
  LiveSessionInfo.StartTime = 0;
  LiveSessionInfo.StartDate = 46000;
  decoder_.SetSwitch(TKastrow::swSection, false);  // still decoded while the start time is unknown
  TCompetitorInfo& car = AddCar("7");
  // The car's elapsed time is 50000 units and its last line is SF. A section ending at that line
  // can then be matched with it.
  car.ElapsedTime = 50000;
  car.Telemetry.LastLine = QStringLiteral("SF");
  OpenDatabase();
  FeedOne(Section("7", "S2", kStart + 100, 0x3000, "0"));
  EXPECT_EQ(LiveSessionInfo.StartTime, 0) << "S2 does not end at the control line";
  // S5 ends at the control line, so the start is the time of day less the car's elapsed time:
  // kStart + 50000 - 50000.
  FeedOne(Section("7", "S5", kStart + 50000, 0x3000, "0"));
  EXPECT_EQ(LiveSessionInfo.StartTime, kStart);
  // The start date 46000 plus 10 of 24 hours gives about 46000.4167.
  EXPECT_DOUBLE_EQ(LiveSessionInfo.StartDateTime, 46000 + kStart / 864000000.0);
  EXPECT_EQ(
      SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SectionLog WHERE ElapsedTime IS NULL")),
      1)
      << "the section before the start time was known has no elapsed time rather than a time of day";

  decoder_.SetSwitch(TKastrow::swSection, false);
  FeedOne(Section("7", "S3", kStart + 60000, 0x3000, "0"));
  EXPECT_EQ(SectionLogRows(), 2) << "switched off once the start time is known";
}

TEST_F(SectionMessage, AStartTimeOfZeroIsKnownOnceLearned) {
  // Times of day that count from the session start: the start time learned is 0, and it is known.
  LiveSessionInfo.StartTime = 0;
  decoder_.SetSwitch(TKastrow::swSection, false);
  TCompetitorInfo& car = AddCar("7");
  car.ElapsedTime = 50000;
  car.Telemetry.LastLine = QStringLiteral("SF");
  OpenDatabase();
  // 50000 less the car's own 50000 gives a start of 0, the value that otherwise means unknown, so
  // StartTimeKnown has to tell the two apart.
  FeedOne(Section("7", "S5", 50000, 0x3000, "0"));
  EXPECT_EQ(LiveSessionInfo.StartTime, 0);
  EXPECT_TRUE(LiveSessionInfo.StartTimeKnown);
  decoder_.SetSwitch(TKastrow::swSection, true);
  FeedOne(Section("7", "S2", 60000, 0x3000, "0"));
  const int32_t s2 = FindSection(QStringLiteral("S2"));
  // No laps completed with the clock running is lap 1. With a start of 0 the elapsed time equals
  // the time of day.
  EXPECT_EQ(Competitors.at(0).LapTimes.at(1).Sections.at(s2).ElapsedTime, 60000);
  EXPECT_EQ(
      SessionDatabase.QueryValue(QStringLiteral("SELECT ElapsedTime FROM SectionLog WHERE Section='S2'")),
      60000);
  EXPECT_EQ(
      SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SectionLog WHERE ElapsedTime IS NULL")),
      0);
  AddCar("8", "In Pit");
  FeedOne(Section("8", "L2", 70000, 0x20000, "0"));
  EXPECT_EQ(Competitors.at(1).PitStopTimes.at(0).ElapsedTime, 70000);

  // With the switch off a known start time of 0 no longer lets section messages through.
  decoder_.SetSwitch(TKastrow::swSection, false);
  FeedOne(Section("7", "S3", 65000, 0x3000, "0"));
  // The three rows are S5, S2 and the pit lane passage L2; S3 added none.
  EXPECT_EQ(SectionLogRows(), 3);
}

TEST_F(SectionMessage, RedPeriodCorrectsTheElapsedOffset) {
  // With the start time known and red time recorded, a passage at the control line corrects the
  // offset and leaves the start alone. The time of day is 57777 past the start and the car's
  // elapsed time is 50000, so 7777 becomes ElapsedOffset.
  LiveSessionInfo.RedTime = 30;
  TCompetitorInfo& car = AddCar("7");
  car.ElapsedTime = 50000;
  car.Telemetry.LastLine = QStringLiteral("SF");
  FeedOne(Section("7", "S5", kStart + 50000 + 7777, 0x3000, "0"));
  EXPECT_EQ(LiveSessionInfo.StartTime, kStart);
  EXPECT_EQ(LiveSessionInfo.ElapsedOffset, 7777);
}

// A night race: the session started at 22:00 and the feed's time of day starts again from 0 at
// midnight. Sections after it count on from the start, as the laps and crossings do, in the car's
// lap, its pit stop and the log row (a restore takes no elapsed time of 0).
TEST_F(SectionMessage, SectionsAfterMidnightCountOnFromTheStart) {
  // In units of 0.1 ms, 22:00 is 792,000,000 and 00:30 is 18,000,000. Their difference is
  // negative; adding a day of 864,000,000 gives 90,000,000, two and a half hours, which is
  // kElapsed.
  constexpr int32_t kTenPm = 22 * 3600 * 10000;
  constexpr int32_t kHalfPastMidnight = 1800 * 10000;
  constexpr int32_t kElapsed = kHalfPastMidnight + 2 * 3600 * 10000;
  LiveSessionInfo.StartTime = kTenPm;
  OpenDatabase();
  AddCar("7");
  FeedOne(Section("7", "S2", kHalfPastMidnight, 0x3000, "40"));
  AddCar("8", "In Pit");
  FeedOne(Section("8", "L2", kHalfPastMidnight, 0x20000, "40"));

  // The laps "40" are 64, so the section lies in lap 65, which is 0x41.
  EXPECT_EQ(Competitors.at(0).LapTimes.at(0x41).Sections.at(FindSection(QStringLiteral("S2"))).ElapsedTime,
            kElapsed);
  EXPECT_EQ(Competitors.at(1).PitStopTimes.at(0).ElapsedTime, kElapsed);
  // MIN and MAX are compared with the same value, which covers the rows of both cars at once.
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT MIN(ElapsedTime) FROM SectionLog")), kElapsed);
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT MAX(ElapsedTime) FROM SectionLog")), kElapsed);
}

TEST_F(SectionMessage, CautionAverageIsTheLeadersOnceSet) {
  LiveSessionInfo.TrackStatus = QStringLiteral("Y");
  const int32_t s = FindSection(QStringLiteral("S2"));
  SectionAverages.Sections.clear();  // the track model seeds it; start with no average at all
  // Rank 1 makes car 1 the leader. The three messages below have to come in this order: an empty
  // average, a filled one met by another car, then the leader.
  AddCar("1").Rank = 1;
  AddCar("2").Rank = 2;
  FeedOne(Section("2", "S2", kStart + 100, 0x5000, "0"));
  ASSERT_GT(SectionAverages.Sections.size(), s);
  EXPECT_EQ(SectionAverages.Sections.at(s).SectionTime, 0x5000) << "an empty average is filled by any car";
  EXPECT_EQ(SectionAverages.Sections.at(s).Name, QStringLiteral("S2"));
  FeedOne(Section("2", "S2", kStart + 200, 0x6000, "0"));
  EXPECT_EQ(SectionAverages.Sections.at(s).SectionTime, 0x5000) << "another car does not replace it";
  FeedOne(Section("1", "S2", kStart + 300, 0x4000, "0"));
  EXPECT_EQ(SectionAverages.Sections.at(s).SectionTime, 0x4000) << "the leader replaces it";
}

TEST_F(SectionMessage, GreenAverageFillsTheCarsLastGreenLap) {
  const int32_t s = FindSection(QStringLiteral("S2"));
  ReferenceLap.Sections.clear();  // the track model seeds it; start with no reference at all
  TCompetitorInfo& car = AddCar("7");
  // With 2 laps done, lap 3 is the one being averaged. The first message fills lap 2 and the
  // second lap 3, and the mean of the two is (12288 + 12800) / 2 = 12544, or 0x3100.
  car.Laps = 2;
  FeedOne(Section("7", "S2", kStart + 100, 0x3000, "1"));
  EXPECT_TRUE(Competitors.at(0).LastGreenLap.Sections.isEmpty())
      << "lap 3, the lap being averaged, has no S2 yet";
  FeedOne(Section("7", "S2", kStart + 200, 0x3200, "2"));
  ASSERT_GT(Competitors.at(0).LastGreenLap.Sections.size(), s);
  EXPECT_EQ(Competitors.at(0).LastGreenLap.Sections.at(s).SectionTime, (0x3000 + 0x3200) / 2);
  EXPECT_EQ(Competitors.at(0).LastGreenLap.Lap, 3);
  EXPECT_EQ(ReferenceLap.Sections.at(s).SectionTime, (0x3000 + 0x3200) / 2);
  // Feeding lap 3 again replaces its 0x3200, so the car's mean moves to 0x3200, from 0x3000 and
  // 0x3400, while the reference stays at 0x3100.
  FeedOne(Section("7", "S2", kStart + 300, 0x3400, "2"));
  EXPECT_EQ(Competitors.at(0).LastGreenLap.Sections.at(s).SectionTime, (0x3000 + 0x3400) / 2);
  EXPECT_EQ(ReferenceLap.Sections.at(s).SectionTime, (0x3000 + 0x3200) / 2)
      << "the reference keeps its first average";
}

TEST_F(SectionMessage, PitLanePassagesMakeOneStopPerLap) {
  TCompetitorInfo& car = AddCar("7", "In Pit");
  car.Laps = 3;
  // Both messages report three laps, so both belong to lap 4. The stop carries that lap in
  // SectionIndex and ends up with the later passage's values, 0x20010 and 1500.
  FeedOne(Section("7", "L2", kStart + 1000, 0x20000, "3"));
  FeedOne(Section("7", "L2", kStart + 1500, 0x20010, "3"));
  const TCompetitorInfo& filed = Competitors.at(0);
  ASSERT_EQ(filed.PitStopTimes.size(), 1) << "the second passage of lap 4 updates the same stop";
  // PitStopTimes is a plain list of stops, so the first stop is at 0 whatever its lap, unlike
  // LapTimes, where the position is the lap.
  const TSectionTimes& stop = filed.PitStopTimes.at(0);
  EXPECT_EQ(stop.SectionIndex, 4);
  EXPECT_EQ(stop.SectionTime, 0x20010);
  EXPECT_EQ(stop.Status, QStringLiteral("In Pit"));
  EXPECT_EQ(stop.ElapsedTime, 1500);
  EXPECT_EQ(stop.TrackStatus, QStringLiteral("G"));
  EXPECT_EQ(filed.LastPitLap, 4);
  EXPECT_EQ(filed.LapTimes.at(4).Sections.at(FindSection(QStringLiteral("L2"))).Status, QStringLiteral("P"));

  // Five laps completed is lap 6, which has no stop yet.
  FeedOne(Section("7", "L2", kStart + 90000, 0x20000, "5"));
  ASSERT_FALSE(Competitors.isEmpty());
  EXPECT_EQ(Competitors.at(0).PitStopTimes.size(), 2) << "a later lap is a new stop";
}

TEST_F(SectionMessage, PitStopBeforeTheStartTimeIsKnownHasNoElapsedTime) {
  LiveSessionInfo.StartTime = 0;
  AddCar("7", "In Pit");
  // The stop is still filed, but without a start to subtract the result would be a time of day, so
  // its elapsed time stays 0. The log row uses null for the same case.
  FeedOne(Section("7", "L2", kStart + 1000, 0x20000, "0"));
  ASSERT_EQ(Competitors.at(0).PitStopTimes.size(), 1);
  EXPECT_EQ(Competitors.at(0).PitStopTimes.at(0).ElapsedTime, 0);
}

TEST_F(SectionMessage, CarBeforeItsFirstLapEndInARace) {
  AddCar("7");  // a new car has no elapsed time yet
  // In a race, the run type R from SetUp, a car without an elapsed time is reported as not having
  // crossed the line, yet its time of day is still updated.
  FeedOne(Section("7", "S2", kStart + 4242, 0x3000, "0"));
  EXPECT_EQ(DecoderResultText, QStringLiteral("not crossed S/F yet"));
  EXPECT_EQ(Competitors.at(0).TOD, kStart + 4242);
}

}  // namespace
}  // namespace tarvik
