/*
 * Feeds $G lines that list a car's pit stops as pairs of lap and time, and checks where the times
 * land. The first such message for a known car on a loaded track appends a STOPTIME section to
 * TrackData.SectionList, and later ones reuse it. A time goes into that section of the named lap,
 * and the car's OptimalLap keeps the shortest. The track and the car's laps must therefore be set
 * up before a stop can be stored.
 */
#include "feed_test_fixture.h"
#include "model/section_rules.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

class PitStopTimeMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    FeedOne(FeedFixture("oval_track.feed"));
    TCompetitorInfo& car = AddCar("7");
    // The laps run from 0 to 3, so lap 3 is the highest that can take a stop.
    car.Laps = car.CurrentLap = 3;
    car.LapTimes.resize(4);
    // One place more than the track has sections, for the stop-time section the first message
    // appends.
    for (TLapTimes& lap : car.LapTimes) lap.Sections.resize(TrackData.SectionList.size() + 1);
  }
  static QByteArray Stops(std::initializer_list<QByteArray> entries, const QByteArray& number = "7") {
    // The count in the header is hexadecimal and counts pairs: six entries are three stops. The
    // line end is cut off so that the entries can be joined on as fields, then put back.
    QByteArray line =
        FeedLine({"$G", "1", "0", "R2", number, QByteArray::number(qsizetype(entries.size() / 2), 16)})
            .chopped(2);
    for (const QByteArray& field : entries) line += '\xA6' + field;
    return line + "\r\n";
  }
  // Call this only after a message has created the section, because its index is used unchecked.
  static const TSectionTimes& Stop(int lap) {
    return Competitors.at(0).LapTimes.at(lap).Sections.at(FindSection(StopTimeSectionName()));
  }
  // The car's best time of the stop-time section: its lap and time.
  static std::pair<int32_t, int32_t> BestStop() {
    const TSectionTimes& best = Competitors.at(0).OptimalLap.Sections.at(FindSection(StopTimeSectionName()));
    return {best.SectionIndex, best.SectionTime};
  }
};

TEST_F(PitStopTimeMessage, StopsGoIntoTheStopTimeSection) {
  const qsizetype sections = TrackData.SectionList.size();
  EXPECT_EQ(FeedOne(Stops({"1", "9C4", "2", "4E20", "3", "0"})), pmHandled);
  ASSERT_EQ(TrackData.SectionList.size(), sections + 1);
  const int32_t s = FindSection(QStringLiteral("STOPTIME"));
  ASSERT_GE(s, 0);
  const TSectionData& section = TrackData.SectionList.at(s);
  EXPECT_EQ(section.Alias, QStringLiteral("STOPTIME"));
  EXPECT_EQ(section.Start, QStringLiteral("PO"));
  EXPECT_EQ(section.End, QStringLiteral("PO"));
  EXPECT_EQ(section.SectionType, QStringLiteral("P"));
  EXPECT_DOUBLE_EQ(section.Length, 1.0);
  EXPECT_TRUE(section.Active);
  EXPECT_TRUE(IsStopTimeSection(section));

  // Values below 20000 are multiplied by 100: 0x9C4 is 2500 and becomes 250000, while 0x4E20 is
  // exactly 20000 and stays.
  EXPECT_EQ(Stop(1).SectionTime, 250000) << "tenths of a second are scaled";
  EXPECT_EQ(Stop(1).SectionIndex, 1);
  EXPECT_EQ(Stop(1).Name, QStringLiteral("STOPTIME"));
  EXPECT_EQ(Stop(2).SectionTime, 20000) << "from 20000 on the time is taken as given";
  EXPECT_EQ(Stop(3).SectionTime, 0);
  // The shortest stop is the car's best of the section, as a load of the session finds it.
  EXPECT_EQ(BestStop(), std::pair(2, 20000));

  // 0xA is 10 and becomes 1000, which replaces lap 1's 250000 and beats lap 2's 20000, so the best
  // moves to lap 1.
  FeedOne(Stops({"1", "A"}));
  EXPECT_EQ(TrackData.SectionList.size(), sections + 1) << "the next message finds the section";
  EXPECT_EQ(Stop(1).SectionTime, 1000);
  EXPECT_EQ(BestStop(), std::pair(1, 1000));
}

TEST_F(PitStopTimeMessage, EntriesThatCannotBeStoredAreSkipped) {
  // FFFFFFFF reads as -1. Only the last of the four pairs can be stored, and 0x64 = 100 becomes
  // 10000.
  FeedOne(Stops({"9", "100", "FFFFFFFF", "100", "1", "FFFFFFFF", "2", "64"}));
  EXPECT_EQ(Stop(2).SectionTime, 10000) << "laps not reached, negative laps and times are skipped";
  EXPECT_EQ(Stop(1).SectionTime, 0);
  FeedOne(Stops({"1", "64", "zz", "64", "3", "64"}));
  EXPECT_EQ(Stop(1).SectionTime, 10000) << "stops before a bad number stay";
  EXPECT_EQ(Stop(3).SectionTime, 0) << "a bad number ends the message";
}

TEST_F(PitStopTimeMessage, NothingHappensWithoutTrackOrCar) {
  const qsizetype sections = TrackData.SectionList.size();
  FeedOne(Stops({"1", "64"}, "99"));
  EXPECT_EQ(TrackData.SectionList.size(), sections) << "unknown car";
  FeedOne(Stops({}));
  EXPECT_EQ(TrackData.SectionList.size(), sections + 1) << "no stops still creates the section";
  TrackData.SectionList.clear();
  FeedOne(Stops({"1", "64"}));
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  const int32_t errors = decoder_.ErrorCount;
  // The count promises 2147483647 stops that do not follow, so reading them would show up as an
  // error.
  FeedOne(FeedLine({"$G", "1", "0", "R2", "7", "7FFFFFFF"}));
  EXPECT_EQ(decoder_.ErrorCount, errors) << "no track: nothing read";
}

// The stop-time section starts and ends at PO, so two crossings of that line look like a full
// pass: 0x20400 - 0x10400 = 65536, which must not replace the stored 10000.
TEST_F(PitStopTimeMessage, CarsCrossingTheBlendLineOnTrackLeaveTheStopTimesAlone) {
  OpenDatabase();  // crossings are stored before the car moves on
  FeedOne(Stops({"1", "64"}));
  // Without a PO line the crossings below would prove nothing.
  ASSERT_GE(FindTimeLine(QStringLiteral("PO")), 0);
  Competitors[0].ElapsedTime = 0;
  Competitors[0].CurrentLap = 1;
  for (const auto& [line, elapsed] : {std::pair{"SF", 0x10000}, std::pair{"PO", 0x10400},
                                      std::pair{"T1", 0x10800}, std::pair{"PO", 0x20400}}) {
    FeedOne(
        FeedLine({"$L", "1", "2", "R2", "7", "3EF", line, "S", QByteArray::number(elapsed, 16), "G", "T"}));
    EXPECT_EQ(Competitors.at(0).Telemetry.LastLine, QString::fromLatin1(line));
    // The index may lie outside the list, so it is checked before use.
    const int32_t current = Competitors.at(0).Telemetry.SectionIndex;
    if (current >= 0 && current < TrackData.SectionList.size()) {
      EXPECT_FALSE(IsStopTimeSection(TrackData.SectionList[current])) << "after crossing " << line;
    }
  }
  EXPECT_EQ(Stop(1).SectionTime, 10000);
}

TEST_F(PitStopTimeMessage, IsDecodedWhileMessagesAreSuppressed) {
  SuppressMessages = true;
  FeedOne(Stops({"1", "64"}));
  EXPECT_EQ(Stop(1).SectionTime, 10000);
}

}  // namespace
}  // namespace tarvik
