/*
 * Tests how the section list of a track is turned into placed timing lines, typed sections, seeded
 * time tables and reordered lap data, and how a car's current section follows from the last line
 * it crossed. A test fills the global track and session state, runs the build and reads the same
 * globals back, so the setup must come before the build. Sections are given by start line, end
 * line and length in miles, while built distances are in metres from the control line SF. Tests
 * that loop over several setups either reset the globals or set again what the build changes.
 */
#include "model/sections_from_timelines.h"

#include <cmath>
#include <limits>

#include "model/track_registry.h"
#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

// One lap of the 2-mile tracks used below, in metres, to compare with built distances.
constexpr double kLap = 2.0 * kMetresPerMile;

// A missing name fails the test without stopping it, so the index is raised from -1 to 0 and the
// first line is returned instead of reading outside the list. The list must hold at least one
// line. The reference points into the global list, so look the line up again after another build.
const TTimeLine& LineNamed(const char* name) {
  const int32_t index = FindTimeLine(QString::fromLatin1(name));
  EXPECT_GE(index, 0) << name;
  return TrackData.TimeLines.at(qMax(index, 0));
}

const TSectionData& SectionNamed(const char* name) {
  const int32_t index = FindSection(QString::fromLatin1(name));
  EXPECT_GE(index, 0) << name;
  return TrackData.SectionList.at(qMax(index, 0));
}

class BuildSectionsTest : public ModelTest {
 protected:
  // One unit is a millisecond at factor 1; the expected times in these tests count on it unless
  // they set another factor.
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
  }
  // Three splits around a 2-mile lap and a pit lane of unknown place.
  static void RoadCourse() {
    // The splits add up to the lap, 0.5 + 0.7 + 0.8 = 2.0 miles. Neither PI nor PO touches a
    // split, so no chain of lengths leads from SF to them.
    SetTrack(2.0, {Section("S1", "SF", "T1", 0.5), Section("S2", "T1", "T2", 0.7),
                   Section("S3", "T2", "SF", 0.8), Section("L2", "PI", "PO", 0.3)});
  }
};

TEST_F(BuildSectionsTest, EmptySectionListChangesAlmostNothing) {
  // A factor of 0 must come out as 1 even though there are no sections to build. The stale timed
  // section goes too, while the lines and the Complete flag stay as they were.
  LiveSessionInfo.TimeFactor = 0;
  TrackData.TimeLines = {Line("SF", 0)};
  TrackData.TimedSections = {Section("T3", "A", "B", 0.1)};
  TrackData.Complete = true;
  BuildSections(true);
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 1);
  EXPECT_TRUE(TrackData.TimedSections.isEmpty());
  EXPECT_EQ(TrackData.TimeLines.size(), 1);
  EXPECT_TRUE(TrackData.Complete);
  EXPECT_EQ(PitLaneSectionIndex, -1);
}

TEST_F(BuildSectionsTest, DistancesFromTheControlLineAndSortedLines) {
  RoadCourse();
  BuildSections(true);
  EXPECT_DOUBLE_EQ(SectionNamed("S1").StartDistance, 0);
  EXPECT_DOUBLE_EQ(SectionNamed("S1").EndDistance, 0.5 * kMetresPerMile);
  EXPECT_DOUBLE_EQ(SectionNamed("S2").StartDistance, 0.5 * kMetresPerMile);
  // Distances add up along the chain from SF: S2 starts at 0.5 miles and is 0.7 long, so it ends
  // at 1.2.
  EXPECT_DOUBLE_EQ(SectionNamed("S2").EndDistance, 1.2 * kMetresPerMile);
  // SF is both 0 and one full lap. As an end it must count as the lap, or S3 would end before it
  // starts.
  EXPECT_DOUBLE_EQ(SectionNamed("S3").EndDistance, kLap)
      << "a section ending at the control line ends at one lap";
  EXPECT_DOUBLE_EQ(LineNamed("SF").Distance, 0);
  EXPECT_DOUBLE_EQ(LineNamed("T2").Distance, 1.2 * kMetresPerMile);
  EXPECT_DOUBLE_EQ(LineNamed("PI").Distance, kLap - 1) << "an unknown line sits one metre before the line";
  for (qsizetype i = 1; i < TrackData.TimeLines.size(); ++i) {
    EXPECT_LE(TrackData.TimeLines.at(i - 1).Distance, TrackData.TimeLines.at(i).Distance) << i;
  }
  for (const TTimeLine& line : TrackData.TimeLines) EXPECT_GE(line.Distance, 0) << line.Name.toStdString();

  EXPECT_EQ(PitInLine, QStringLiteral("PI"));
  EXPECT_EQ(PitOutLine, QStringLiteral("PO"));
  EXPECT_EQ(PitInLineIndex, FindTimeLine(QStringLiteral("PI")));
  EXPECT_EQ(PitLaneSectionIndex, FindSection(QStringLiteral("L2")));
  EXPECT_EQ(TrackData.ControlLineIndex, FindTimeLine(QStringLiteral("SF")));
  EXPECT_EQ(TrackData.PitControlLineIndex, 0) << "no SFP line: the first line";
  // 2 miles at 250 mph take 2 / 250 * 3600 = 28.8 seconds, which is 28800 at factor 1.
  EXPECT_EQ(TrackData.MinimumLapTime, 28800) << "a lap at 250 mph";
  EXPECT_TRUE(LineNamed("PI").HasTrackTimeLine);
  EXPECT_EQ(LineNamed("T1").TrackTimeLine, QStringLiteral("T1"));
  EXPECT_FALSE(TrackData.Complete);
}

TEST_F(BuildSectionsTest, StintLinesAreAddedLastWithUnknownDistance) {
  RoadCourse();
  TrackData.SectionList.append(Section("X1", "Q1", "Q2", 5.0));  // longer than a lap: nothing places it
  StintStart = QStringLiteral("STS");
  BuildSections(true);
  EXPECT_DOUBLE_EQ(LineNamed("Q1").Distance, kLap - 1);
  // A distance of -1 would sort first, so the last place shows that the stint line is not ordered
  // among the placed lines.
  EXPECT_EQ(TrackData.TimeLines.last().Name, QStringLiteral("STS"));
  EXPECT_DOUBLE_EQ(TrackData.TimeLines.last().Distance, -1);
}

TEST_F(BuildSectionsTest, WithoutTrackLengthNothingWraps) {
  RoadCourse();
  TrackData.TrackLength = 0;
  BuildSections(true);
  // With no lap to add, S3 ends at SF's own 0, and a start 0.8 miles earlier falls below it.
  EXPECT_LT(SectionNamed("S3").StartDistance, 0);
  EXPECT_DOUBLE_EQ(SectionNamed("S3").EndDistance, 0);
}

TEST_F(BuildSectionsTest, SectionTypesAndCounts) {
  struct Case {
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"S1", "L"},  {"S1A", "S"}, {"S1B", "S"}, {"SB", "L"},  {"S2", "S"},  {"S/T", "T"}, {"SPD", "T"},
      {"TSF", "T"}, {"T3", "T"},  {"S1T", "T"}, {"PIT", "T"}, {"SFT", "T"}, {"SPS", "?"}, {"STOPTIME", "?"},
  };
  // Fourteen sections of 0.1 miles cover 1.4 miles, so a 10-mile lap keeps the chain from
  // wrapping.
  TrackData.TrackLength = 10.0;
  int line = 0;
  for (const Case& c : cases) {
    // The end line of one section is the start line of the next: A0 to A1, A1 to A2 and so on.
    const QByteArray start = QByteArray("A") + QByteArray::number(line++);
    const QByteArray end = QByteArray("A") + QByteArray::number(line);
    TrackData.SectionList.append(Section(c.name, start.constData(), end.constData(), 0.1, "?"));
  }
  BuildSections(true);
  for (const Case& c : cases)
    EXPECT_EQ(SectionNamed(c.name).SectionType, QString::fromLatin1(c.type)) << c.name;
  EXPECT_EQ(TrackData.LSections, 2);
  // S1T and SFT count as S and as T, although their final type is T. That is why the three counts
  // add up to 14 while SPS and STOPTIME belong to none of them.
  EXPECT_EQ(TrackData.SSections, 5) << "S1A, S1B, S2, S1T and SFT";
  EXPECT_EQ(TrackData.TSections, 7);
  ASSERT_EQ(TrackData.TimedSections.size(), 7);
  for (const TSectionData& timed : TrackData.TimedSections) {
    // The timed copies are taken before the type T is set. S1T and SFT had already become S by
    // then; the other five still carry the "?" they were given.
    const bool splitToo = timed.Name == QLatin1String("SFT") || timed.Name == QLatin1String("S1T");
    EXPECT_EQ(timed.SectionType, QString::fromLatin1(splitToo ? "S" : "?")) << "the type it had when copied";
  }
  for (qsizetype i = 1; i < TrackData.TimedSections.size(); ++i) {
    EXPECT_LE(TrackData.TimedSections.at(i - 1).StartDistance, TrackData.TimedSections.at(i).StartDistance);
  }
}

TEST_F(BuildSectionsTest, PitLinesTakeTheNearestTrackLine) {
  struct Case {
    const char* name;
    double pitOut;
    const char* trackLine;
  };
  // At 1020 the gaps are 20 and 50 metres, so T1 wins. At 1035 both are 35 metres, and the tie
  // goes to the later line, T2.
  const Case cases[] = {{"20 m after T1, 50 m before T2", 1020, "T1"}, {"equal gaps", 1035, "T2"}};
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case clears the globals itself and must then set
    // the time factor again.
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = 1;
    SetTrack(2.0, {Section("S1", "SF", "T1", 1000 / kMetresPerMile),
                   Section("S2", "T1", "T2", 70 / kMetresPerMile), Section("S3", "T2", "SF", 1.0)});
    TrackData.TimeLines = {Line("SF", 0), Line("T1", 1000), Line("T2", 1070), Line("PO", c.pitOut)};
    BuildSections(false);
    EXPECT_EQ(LineNamed("PO").TrackTimeLine, QString::fromLatin1(c.trackLine)) << c.name;
    EXPECT_TRUE(LineNamed("PO").HasTrackTimeLine) << c.name;
  }
}

TEST_F(BuildSectionsTest, PitControlLineAndEqualDistances) {
  RoadCourse();
  TrackData.TimeLines = {Line("SFP", 0)};
  BuildSections(true);
  // SF and SFP both lie at 0, so distance alone cannot order them; the pit line has to follow its
  // track line.
  EXPECT_LT(FindTimeLine(QStringLiteral("SF")), FindTimeLine(QStringLiteral("SFP")))
      << "the P line goes after";
  EXPECT_EQ(TrackData.PitControlLineIndex, FindTimeLine(QStringLiteral("SFP")));
  EXPECT_EQ(LineNamed("SFP").TrackTimeLine, QStringLiteral("SF"));
  EXPECT_DOUBLE_EQ(LineNamed("SFP").Distance, 0);
}

TEST_F(BuildSectionsTest, CustomSectionEndingAtTheControlLineEndsAtOneLap) {
  RoadCourse();
  TrackData.SectionList.append(Section("LATE", "T2", "SF", 0.8, "C"));
  // The given length of 0 is replaced: a section from SF to SF runs from 0 to one lap, and Length
  // comes back in miles, not metres.
  TrackData.SectionList.append(Section("LOOP", "SF", "SF", 0, "C"));
  BuildSections(true);
  EXPECT_DOUBLE_EQ(SectionNamed("LATE").EndDistance, kLap);
  EXPECT_NEAR(SectionNamed("LATE").Length, 0.8, 1e-9);
  EXPECT_DOUBLE_EQ(SectionNamed("LOOP").StartDistance, 0);
  EXPECT_NEAR(SectionNamed("LOOP").Length, 2.0, 1e-9) << "control line to control line: one lap";
}

TEST_F(BuildSectionsTest, SeededTablesFromFilesAndSpeeds) {
  struct Case {
    int32_t timeFactor;
    int32_t minimumS2;    // 0.7 miles at 250 mph
    int32_t referenceS2;  // 0.7 miles at 50 mph
  };
  // A factor of 10 makes the computed times ten times larger. The times read from files are
  // expected unchanged under both factors.
  for (const Case& c : {Case{1, 10080, 50400}, Case{10, 100800, 504000}}) {
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = c.timeFactor;
    RoadCourse();
    TrackData.TrackName = QStringLiteral("Ring");
    TrackMapFileName = QStringLiteral(TARVIK_TEST_DATA "/model/tracks/Ring.png");
    SideFileDataFolder = QStringLiteral(TARVIK_TEST_DATA "/model/tracks");
    TClassLeader gt;
    gt.ClassName = QStringLiteral("GT");
    ClassLeaders = {gt};
    BuildSections(true);

    const int32_t s1 = FindSection(QStringLiteral("S1"));
    const int32_t s2 = FindSection(QStringLiteral("S2"));
    const int32_t t1 = FindTimeLine(QStringLiteral("T1"));
    EXPECT_EQ(MinimumSectionTimes.at(s2).SectionTime, c.minimumS2);
    EXPECT_EQ(MinimumSectionTimes.at(s2).Name, QStringLiteral("S2"));
    EXPECT_EQ(SectionAverages.Sections.at(s2).SectionTime, c.referenceS2);
    EXPECT_EQ(SectionAverages.Sections.at(s2).SectionIndex, -1);
    EXPECT_EQ(ReferenceLap.Sections.at(s2).SectionTime, c.referenceS2) << "not in the default lap file";
    EXPECT_EQ(ReferenceLap.Sections.at(s1).SectionTime, 41000) << "from the default lap file";
    // S2 and S3 together are 1.5 miles, 15/7 of S2's 0.7. At factor 1 this gives 41000 + 50400 *
    // 15 / 7 = 149000. The pit lane L2 adds nothing to the lap.
    EXPECT_EQ(ReferenceLap.LapTime, 41000 + c.referenceS2 * 15 / 7);
    // The class has its own S1 time, 43000 against 41000, so the default lap must not overwrite
    // it.
    EXPECT_EQ(ClassLeaders.at(0).ReferenceLap.Sections.at(s1).SectionTime, 43000);
    EXPECT_EQ(ReferenceLap.Crossings.at(t1).ElapsedTime, 41500);
    EXPECT_EQ(ClassLeaders.at(0).ReferenceLap.Crossings.at(t1).ElapsedTime, 43500);
    EXPECT_EQ(SectionNamed("S1").Alias, QStringLiteral("Turn One"));
    // S2 has no alias in the files and falls back to its own name.
    EXPECT_EQ(SectionNamed("S2").Alias, QStringLiteral("S2"));
    EXPECT_EQ(SectionNamed("S1").X, 120);
    EXPECT_EQ(SectionNamed("S1").Y, -40);
    EXPECT_EQ(LineNamed("T1").TempLocation_X, 15);
    EXPECT_EQ(LineNamed("T1").TempLocation_Y, 25);
  }
}

TEST_F(BuildSectionsTest, LapSectionsFollowTheNewOrder) {
  RoadCourse();
  auto named = [](const char* name, int32_t time) {
    TSectionTimes section = Time(time);
    section.Name = QString::fromLatin1(name);
    return section;
  };
  // The laps given here are read back as LapTimes 1 to 3. They cover a full lap, a lap with an
  // unknown section and a missing one, and a lap naming S2 twice in different case.
  TCompetitorInfo car = Car(
      "7", {LapWithSections({named("S1", 30000), named("S2", 40000), named("S3", 50000), named("L2", 20000)}),
            LapWithSections({named("S1", 31000), named("GONE", 5000), named("S3", 49000)}),
            LapWithSections({named("s2", 41000), named("S2", 42000)})});
  Competitors = {car};
  BuildSections(true);
  const TCompetitorInfo& built = Competitors.at(0);
  const QList<TSectionTimes>& whole = built.LapTimes.at(1).Sections;
  for (const TSectionTimes& section : whole) {
    // The section's offset from the start of the list is its index, which must match the index in
    // the track's section list.
    EXPECT_EQ(section.Name, TrackData.SectionList.at(&section - whole.data()).Name) << "every entry in place";
  }
  EXPECT_EQ(whole.at(FindSection(QStringLiteral("S3"))).SectionTime, 50000);

  const QList<TSectionTimes>& partial = built.LapTimes.at(2).Sections;
  EXPECT_EQ(partial.at(FindSection(QStringLiteral("S1"))).SectionTime, 31000);
  EXPECT_EQ(partial.at(FindSection(QStringLiteral("S3"))).SectionTime, 49000);
  for (const TSectionTimes& section : partial) EXPECT_NE(section.Name, QStringLiteral("GONE"));

  const QList<TSectionTimes>& doubled = built.LapTimes.at(3).Sections;
  // "s2" matches S2 regardless of case, so 41000 is the first entry and the later 42000 is
  // dropped.
  EXPECT_EQ(doubled.at(FindSection(QStringLiteral("S2"))).SectionTime, 41000) << "first entry for S2 kept";
  for (const TSectionTimes& section : doubled) {
    // Places the lap had no entry for stay unnamed and must not carry a time left from the old
    // order.
    if (section.Name.isEmpty()) {
      EXPECT_EQ(section.SectionTime, 0);
    }
  }
  // The best S3 comes from the second lap, 49000 against 50000, so the optimal lap is also in the
  // new order.
  EXPECT_EQ(built.OptimalLap.Sections.at(FindSection(QStringLiteral("S3"))).SectionTime, 49000);
  // In the session's best lap, a section's Name holds the number of the car that set it, not the
  // section.
  EXPECT_EQ(SessionBestLap.Sections.at(FindSection(QStringLiteral("S1"))).Name, QStringLiteral("7"));
}

TEST_F(BuildSectionsTest, SettingOnlyBlendLineStaysUnplacedAndOpensNothing) {
  SetTrack(2.0,
           {Section("S1", "SF", "T1", 0.5), Section("S2", "T1", "T2", 0.7), Section("S3", "T2", "SF", 0.8)});
  TCompetitorInfo car = Car("7");
  car.Telemetry.LastLine = QStringLiteral("PO");
  // Section 1 stands for whatever the car was in before the build. PO starts no section here, so
  // the index must survive.
  car.Telemetry.SectionIndex = 1;
  Competitors = {car};
  BuildSections(true);
  const TTimeLine& blend = TrackData.TimeLines.last();
  EXPECT_EQ(blend.Name, QStringLiteral("PO"));
  EXPECT_DOUBLE_EQ(blend.Distance, -1) << "no made-up place one metre before the line";
  EXPECT_TRUE(blend.HasTrackTimeLine);
  EXPECT_EQ(blend.TrackTimeLine, QStringLiteral("SF"));
  EXPECT_EQ(Competitors.at(0).Telemetry.SectionIndex, 1) << "crossing it opens no section";
  EXPECT_EQ(Competitors.at(0).Telemetry.LastLine, QStringLiteral("PO"));

  BlendTrack = QStringLiteral("T1");
  // Without the clearing, the second build would start from the lines of the first, where PO
  // already has -1.
  TrackData.TimeLines.clear();
  BuildSections(true);
  EXPECT_DOUBLE_EQ(LineNamed("PO").Distance, 0.5 * kMetresPerMile) << "placed beside its track line";
  EXPECT_EQ(LineNamed("PO").TrackTimeLine, QStringLiteral("T1"));
  EXPECT_EQ(FindTimeLine(QStringLiteral("PO")), FindTimeLine(QStringLiteral("T1")) + 1);
}

// A line's distance is brought within the lap in one step whatever its size: counting lap by lap took
// years for a distance of 1e300 or a lap of 1e-12 miles, and never ended for one that is no number.
TEST_F(BuildSectionsTest, DistancesOfAnySizeComeWithinTheLapInOneStep) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double distance;
    double expected;  // NAN: anywhere within the lap
  };
  // Results lie above 0 and up to one lap, so 3 laps give the lap itself and not 0, and -2.25 laps
  // gain 3 to give 0.75. At 1e300 neighbouring doubles are far more than a lap apart, so no exact
  // remainder is worth testing, only the range.
  const Case cases[] = {
      {"laps and a quarter", 7.25 * kLap, 0.25 * kLap},
      {"whole laps end at the lap", 3 * kLap, kLap},
      {"a lap and half a metre", kLap + 0.5, 0.5},
      {"laps behind the line", -2.25 * kLap, 0.75 * kLap},
      {"far beyond", 1e300, NAN},
      {"far behind", -1e300, NAN},
      {"infinite is unknown", inf, kLap - 1},
      {"minus infinite is unknown", -inf, kLap - 1},
      {"no number is unknown", NAN, kLap - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadCourse();
    TrackData.TimeLines = {Line("X9", c.distance)};
    BuildSections(false);
    const double distance = LineNamed("X9").Distance;
    // NAN equals nothing, itself included, so the marker has to be tested with isnan.
    if (std::isnan(c.expected)) {
      EXPECT_GE(distance, 0);
      EXPECT_LE(distance, kLap);
    } else {
      EXPECT_NEAR(distance, c.expected, 1e-6);
    }
  }
}

TEST_F(BuildSectionsTest, ALapOfAFewAtomsStillBuildsAtOnce) {
  RoadCourse();
  // This lap is about 1.6e-9 metres. One metre before its end would be near -1, so even the lines
  // of unknown place must be brought between 0 and the lap. The section lengths are now huge
  // numbers of laps.
  TrackData.TrackLength = 1e-12;
  BuildSections(true);
  const double lap = 1e-12 * kMetresPerMile;
  for (const TTimeLine& line : TrackData.TimeLines) {
    EXPECT_GE(line.Distance, 0) << line.Name.toStdString();
    EXPECT_LE(line.Distance, lap) << line.Name.toStdString();
  }
  for (const TSectionData& section : TrackData.SectionList) EXPECT_LE(section.StartDistance, lap);
}

using CurrentSection = BuildSectionsTest;

TEST_F(CurrentSection, FromTheLastLineCrossed) {
  RoadCourse();
  TrackData.SectionList.append(Section("PIT", "PI", "T2", 0.5));
  BuildSections(true);
  // The pit stop times' pseudo-section starts at the blend line too, ahead of every real section.
  TSectionData stopTime = Section("STOPTIME", "PO", "PO", 0);
  stopTime.Active = true;
  // Prepending moves the other sections up by one, so the indexes below are looked up only
  // afterwards.
  TrackData.SectionList.prepend(stopTime);
  const int32_t s1 = FindSection(QStringLiteral("S1"));
  const int32_t s2 = FindSection(QStringLiteral("S2"));
  const int32_t l2 = FindSection(QStringLiteral("L2"));
  const int32_t pit = FindSection(QStringLiteral("PIT"));
  struct Case {
    const char* name;
    const char* lastLine;
    bool s2Active;
    int32_t section;
    const char* lineAfter;
  };
  // 99 lies outside the section list and shows that the index was left alone. With S2 inactive,
  // the last line still steps back from T1 to SF, the start of S1. From PO it steps back to PI,
  // where the active PIT section starts.
  const Case cases[] = {
      {"no line yet: the pit lane section", "", true, l2, ""},
      {"a section starts there", "T1", true, s2, "T1"},
      {"only an inactive section starts there", "T1", false, 99, "SF"},
      {"end of the pit lane: back at its start", "PO", true, pit, "PI"},
      {"a line no section names", "ZZ", true, 99, "ZZ"},
  };
  for (const Case& c : cases) {
    TrackData.SectionList[s2].Active = c.s2Active;
    TCompetitorInfo car = Car("7", {LapWithSections({})});
    car.CurrentLap = 1;
    // The lap starts without sections and needs one entry for each track section before L2's can
    // be filled.
    car.LapTimes[1].Sections.resize(TrackData.SectionList.size());
    car.LapTimes[1].Sections[l2].ElapsedTime = 500000;
    car.LapTimes[1].Sections[l2].SectionTime = 30000;
    car.Telemetry.LastLine = QString::fromLatin1(c.lastLine);
    car.Telemetry.SectionIndex = 99;
    UpdateCurrentSection(car);
    EXPECT_EQ(car.Telemetry.SectionIndex, c.section) << c.name;
    EXPECT_EQ(car.Telemetry.LastLine, QString::fromLatin1(c.lineAfter)) << c.name;
    if (QByteArray(c.lastLine) == "PO") {
      // The start time is worked back from the finished pit lane section: it ended at 500000 and
      // took 30000, so it began at 470000.
      EXPECT_EQ(car.SectionStartTime, 470000) << c.name;
    }
    if (QByteArray(c.lastLine) == "T1") {
      EXPECT_EQ(car.Telemetry.TimeLineIndex, FindTimeLine(QStringLiteral("T1"))) << c.name;
    }
  }
  EXPECT_NE(s1, -1);
}

}  // namespace
}  // namespace tarvik
