/*
 * Checks how the decoder watches the timing lines of a track: a line that cars stop crossing
 * collects misses, is switched off, and gets a combined section laid over the gap it leaves. The
 * fixture builds a four-line course by hand, and ValidateTimelines is then called directly, with
 * no feed message involved. A bridge must be entered at the same index in the section list, the
 * minimum times, every lap of every car and the fast lap, since these lists are read side by side.
 * A line crossed again gets its sections back.
 */
#include "common/rounding.h"
#include "feed_test_fixture.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

constexpr int32_t kStart = 1000;  // session start, time of day
// Calls made at kStart + kThreshold, 51000, lie this far after the session start. A line last
// crossed at 50000 is then current, one last crossed at 10 is long overdue.
constexpr int32_t kThreshold = 50000;

// A road course SF, T1, T2, T3 with the split sections S1..S4 between them, and the blend line "PO"
// last (it stands for a track line, so it never bridges a gap).
class TimelineValidation : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    decoder_.SetSwitch(TKastrow::swMonitorTimelines, true);
    LiveSessionInfo.StartTime = kStart;
    const char* names[] = {"SF", "T1", "T2", "T3"};
    for (int i = 0; i < 4; ++i) {
      TTimeLine line;
      line.Name = QString::fromLatin1(names[i]);
      line.TrackTimeLine = line.Name;
      line.Active = true;
      line.Distance = i * 1000.0;
      line.LastElapsed = kThreshold;  // crossed lately
      TrackData.TimeLines.append(line);
      TSectionData section;
      section.Name = QStringLiteral("S%1").arg(i + 1);
      section.Alias = QStringLiteral("Turn %1").arg(i + 1);
      section.Start = line.Name;
      // The remainder closes the lap: S4 runs from T3 back to SF.
      section.End = QString::fromLatin1(names[(i + 1) % 4]);
      section.SectionType = QStringLiteral("S");
      section.Active = true;
      TrackData.SectionList.append(section);
    }
    TTimeLine blend;
    blend.Name = QStringLiteral("PO");
    blend.TrackTimeLine = QStringLiteral("T1");
    blend.HasTrackTimeLine = true;
    blend.Active = true;
    TrackData.TimeLines.append(blend);
    // These counts and the minimum times must agree with the four sections above, because a bridge
    // adds to them rather than counting afresh.
    TrackData.Sections = 4;
    TrackData.LSections = 0;
    TrackData.SSections = 4;
    MinimumSectionTimes.resize(4);
  }

  TTimeLine& Line(const char* name) { return TrackData.TimeLines[FindTimeLine(QString::fromLatin1(name))]; }
  // The reference points into the section list, so it must not be kept across a call that may
  // insert a bridge.
  const TSectionData& Section(const char* name) {
    return TrackData.SectionList.at(FindSection(QString::fromLatin1(name)));
  }
  // A car whose laps 0..2 cross every line, 100 time units apart per line, a lap of 400.
  void AddCarWithCrossings() {
    TCompetitorInfo& car = AddCar("7");
    for (int lap = 0; lap < 3; ++lap) {
      TLapTimes laps;
      laps.Sections.resize(4);
      for (int line = 0; line < 4; ++line) {
        TCrossingInfo crossing;
        // Lap 1 at T2 gives 1 + 400 + 200 = 601. The remainder falls by one per line, so at T3 of
        // lap 1 it is 50 - 4 - 3 = 43. Crossings follow the order of the timelines.
        crossing.ElapsedTime = 1 + lap * 400 + line * 100;
        crossing.OT_Remain = 50 - lap * 4 - line;
        laps.Crossings.append(crossing);
      }
      car.LapTimes.append(laps);
    }
    car.FastLapData.Sections.resize(4);
  }
};

TEST_F(TimelineValidation, NothingChangesWhenOffOrWithoutThreshold) {
  Line("T2").LastElapsed = 10;
  // With a threshold of 0 a single counted miss would lose T2, so an unchanged line proves that
  // both calls returned early: the first by the switch, the second because time of day 0 lies
  // before the session start.
  decoder_.MissCountThreshold = 0;
  decoder_.SetSwitch(TKastrow::swMonitorTimelines, false);
  decoder_.ValidateTimelines(kStart + kThreshold);
  decoder_.SetSwitch(TKastrow::swMonitorTimelines, true);
  decoder_.ValidateTimelines(0);
  EXPECT_EQ(Line("T2").MissCount, 0);
  EXPECT_TRUE(Line("T2").Active);
  EXPECT_EQ(TrackData.SectionList.size(), 4);
}

// A line is lost when its misses exceed the limit, hence on call 4 for a limit of 3. With ten cars
// the line goes on call 21, so the limit there is 20 and not the 50 that was set.
TEST_F(TimelineValidation, MissesCountUntilTheLineIsLost) {
  struct Case {
    const char* name;
    int64_t lastElapsed;
    int32_t missThreshold;
    int cars;
    int lostOnCall;  // 0: never within 30 calls
  };
  const Case cases[] = {
      {"crossed lately stays active", kThreshold, 3, 1, 0},
      {"crossed long ago, threshold 3", 10, 3, 1, 4},
      {"crossed long ago, threshold 50, 10 cars", 10, 50, 10, 21},
      {"never crossed", 0, 2, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp appends to the track lists, so the cases rely on the base fixture to empty them first;
    // otherwise lines and miss counts would carry over.
    SetUp();
    Competitors.clear();
    for (int i = 0; i < c.cars; ++i) AddCar(QByteArray::number(i).constData());
    Line("T2").LastElapsed = c.lastElapsed;
    decoder_.MissCountThreshold = c.missThreshold;
    int lostOn = 0;
    for (int call = 1; call <= 30 && lostOn == 0; ++call) {
      TrackData.SectionList.resize(4);  // keep the bridge out of the count
      decoder_.ValidateTimelines(kStart + kThreshold);
      if (!Line("T2").Active) lostOn = call;
    }
    EXPECT_EQ(lostOn, c.lostOnCall);
    if (lostOn > 0) {
      // S2 ends at the lost line and S3 starts there, so both go out of use. S1 does not touch T2
      // and stays.
      EXPECT_EQ(Section("S2").SectionType, QStringLiteral("X"));
      EXPECT_FALSE(Section("S3").Active);
      EXPECT_TRUE(Section("S1").Active);
    } else {
      EXPECT_EQ(Line("T2").MissCount, 0);
    }
    TearDown();
  }
}

TEST_F(TimelineValidation, ALostLineIsBridgedByACombinedSection) {
  AddCarWithCrossings();
  Line("T2").LastElapsed = 10;
  decoder_.MissCountThreshold = 0;
  decoder_.ValidateTimelines(kStart + kThreshold);
  ASSERT_EQ(TrackData.SectionList.size(), 5);
  // The bridge goes in right after S2, the section that ends at the lost line, and takes its name
  // and alias from it. It spans T1 at 1000 to T3 at 3000, and the length is those 2000 metres in
  // miles, about 1.243.
  const TSectionData& bridge = TrackData.SectionList.at(2);
  EXPECT_EQ(bridge.Name, QStringLiteral("S2+"));
  EXPECT_EQ(bridge.Start, QStringLiteral("T1"));
  EXPECT_EQ(bridge.End, QStringLiteral("T3"));
  EXPECT_EQ(bridge.SectionType, QStringLiteral("C"));
  EXPECT_EQ(bridge.Alias, QStringLiteral("Turn 2"));
  EXPECT_DOUBLE_EQ(bridge.StartDistance, 1000);
  EXPECT_DOUBLE_EQ(bridge.EndDistance, 3000);
  EXPECT_DOUBLE_EQ(bridge.Length, 2000 / 1609.344);
  EXPECT_EQ(TrackData.Sections, 5);
  // S1 and S4 remain of the four, as S2 and S3 no longer count as "S" sections.
  EXPECT_EQ(TrackData.SSections, 2);
  ASSERT_EQ(MinimumSectionTimes.size(), 5);
  EXPECT_EQ(MinimumSectionTimes.at(2).Name, QStringLiteral("S2+"));
  EXPECT_EQ(MinimumSectionTimes.at(2).SectionTime, RoundToInt(2000 / 1609.344 / 0.06944444444444445 * 10000));

  const TCompetitorInfo& car = Competitors.at(0);
  for (int lap = 0; lap < 3; ++lap) {
    SCOPED_TRACE(lap);
    ASSERT_EQ(car.LapTimes.at(lap).Sections.size(), 5);
    // Past laps are filled in from their stored crossings. In lap 1 the car passes T1 at 501 with
    // 45 left and T3 at 701 with 43 left, which gives a time of 200, a remainder of 43 and 2 used.
    const TSectionTimes& record = car.LapTimes.at(lap).Sections.at(2);
    EXPECT_EQ(record.Name, QStringLiteral("S2+"));
    EXPECT_EQ(record.SectionTime, 200);
    EXPECT_EQ(record.StartElapsed, 1 + lap * 400 + 100);
    EXPECT_EQ(record.SectionIndex, lap);
    EXPECT_EQ(record.PushToPass, 50 - lap * 4 - 3);
    EXPECT_EQ(record.P2PUsed, 2);
  }
  ASSERT_EQ(car.FastLapData.Sections.size(), 5);
  // The fast lap gets a record too, to keep its indexes in step, but -1 marks it as empty.
  EXPECT_EQ(car.FastLapData.Sections.at(2).SectionIndex, -1);

  decoder_.ValidateTimelines(kStart + kThreshold);
  EXPECT_EQ(TrackData.SectionList.size(), 5) << "a second call finds the bridge and adds nothing";
}

// On a road course the sections carry turn names, not "S...": a gap once bridged is never bridged
// again, however often the validation runs.
TEST_F(TimelineValidation, ABridgeIsMadeOnceWhateverTheSectionNames) {
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) {
    TrackData.SectionList[i].Name = QStringLiteral("T%1").arg(i + 1);
  }
  Line("T2").LastElapsed = 10;
  decoder_.MissCountThreshold = 0;
  // The first call loses the line and makes the bridge; the other two must recognise it by
  // something other than an "S" in its name.
  for (int call = 0; call < 3; ++call) decoder_.ValidateTimelines(kStart + kThreshold);
  ASSERT_EQ(TrackData.SectionList.size(), 5);
  EXPECT_EQ(TrackData.SectionList.at(2).Name, QStringLiteral("T2+"));
  EXPECT_EQ(TrackData.Sections, 5);
}

TEST_F(TimelineValidation, ABridgeOverTheControlLineEndsInTheNextLap) {
  AddCarWithCrossings();
  Line("T3").LastElapsed = 10;
  // The miss threshold is left at the decoder's default, under which this one miss is enough to
  // lose T3.
  decoder_.ValidateTimelines(kStart + kThreshold);
  ASSERT_EQ(TrackData.SectionList.size(), 5);
  const TSectionData& bridge = TrackData.SectionList.at(3);
  EXPECT_EQ(bridge.Name, QStringLiteral("S3+"));
  EXPECT_EQ(bridge.Start, QStringLiteral("T2"));
  EXPECT_EQ(bridge.End, QStringLiteral("SF"));
  const TCompetitorInfo& car = Competitors.at(0);
  // T2 is crossed at 201 in lap 0 and SF at 401 in lap 1. Lap 2 has no following lap to supply the
  // end, so its record stays empty.
  EXPECT_EQ(car.LapTimes.at(0).Sections.at(3).SectionTime, 200) << "T2 of lap 0 to SF of lap 1";
  EXPECT_EQ(car.LapTimes.at(1).Sections.at(3).SectionTime, 200);
  EXPECT_EQ(car.LapTimes.at(2).Sections.at(3).SectionTime, 0) << "no next lap yet";
  EXPECT_EQ(car.LapTimes.at(2).Sections.at(3).SectionIndex, -1);
}

TEST_F(TimelineValidation, ACrossedLineComesBackWithItsSections) {
  Line("T2").LastElapsed = 10;
  decoder_.ValidateTimelines(kStart + kThreshold);
  ASSERT_FALSE(Line("T2").Active);
  // The new crossing lies slightly after the checked time of 50000 and still counts as recent.
  Line("T2").LastElapsed = kThreshold + 5;
  decoder_.ValidateTimelines(kStart + kThreshold);
  EXPECT_TRUE(Line("T2").Active);
  EXPECT_EQ(Line("T2").MissCount, 0);
  EXPECT_TRUE(Section("S2").Active);
  EXPECT_EQ(Section("S2").SectionType, QStringLiteral("S"));
}

TEST_F(TimelineValidation, TheLastLineIsNeverMissed) {
  // Zero means never crossed, which costs T2 its place after a few calls. PO stands last in the
  // list and collects no misses.
  Line("PO").LastElapsed = 0;
  for (int call = 0; call < 30; ++call) decoder_.ValidateTimelines(kStart + kThreshold);
  EXPECT_TRUE(Line("PO").Active);
  EXPECT_EQ(Line("PO").MissCount, 0);
}

}  // namespace
}  // namespace tarvik
