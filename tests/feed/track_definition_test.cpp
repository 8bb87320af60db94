/*
 * Sends track definition messages through the decoder and checks the model built from them:
 * sections with distances and types, timelines, pit lines and the oval flag. The oval fixture
 * serves as the sound definition that other cases repeat, replace or try to damage. Since a
 * definition equal to the stored text leaves the lists alone, tests that need a real rebuild must
 * change or clear that text first. A refused definition leaves the model as it was and raises the
 * error count, and decoding goes on with the next message.
 */
#include "feed/track_definition.h"

#include "common/program_log.h"
#include "feed_test_fixture.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

using TrackDefinitionMessage = FeedTest;

QByteArray OvalDefinition() { return FeedFixture("oval_track.feed"); }

// A missing section fails the check and yields an empty one, so the test can go on without
// indexing at -1. The reference points into the live list and must not be kept across another
// definition.
const TSectionData& Section(const char* name) {
  const int32_t index = FindSection(QString::fromLatin1(name));
  EXPECT_GE(index, 0) << name;
  static const TSectionData none;
  return index >= 0 ? TrackData.SectionList.at(index) : none;
}

TEST_F(TrackDefinitionMessage, BuildsTheTrackModel) {
  EXPECT_EQ(FeedOne(OvalDefinition()), pmHandled);
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R2"));
  EXPECT_EQ(LiveSessionInfo.TrackName, QStringLiteral("Test Speedway"));
  EXPECT_EQ(TrackData.TrackName, QStringLiteral("Test Speedway"));
  EXPECT_TRUE(TrackData.Oval);
  EXPECT_DOUBLE_EQ(TrackData.TrackLength, 2.5);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.TrackLength, 2.5);
  EXPECT_EQ(TrackData.Sections, 7);
  // The stored text is the message without its two line-end characters; a repeat is recognised by
  // it.
  EXPECT_EQ(TrackData.TrackDefinitionText, QString::fromLatin1(OvalDefinition().chopped(2)));

  // Sections at the control line are placed from it: the start/finish line is "SF" from start-up on.
  EXPECT_EQ(TrackData.ControlLine, QStringLiteral("SF"));
  // S1 is 3600 inches long, 91.44 metres, and starts at the line. The 2.5 mile lap is 4023.36
  // metres, so S5, which ends at the line, starts 91.44 metres earlier at 3931.92.
  EXPECT_NEAR(Section("S1").StartDistance, 0, 1e-9);
  EXPECT_NEAR(Section("S1").EndDistance, 91.44, 1e-9);
  EXPECT_NEAR(Section("S5").StartDistance, 3931.92, 1e-9);
  EXPECT_NEAR(Section("S5").EndDistance, 4023.36, 1e-9);
  EXPECT_NEAR(Section("S1").Length, 3600 / 63360.0, 1e-12);
  EXPECT_TRUE(Section("S3").Active);

  // The pit lane section names the pit lines.
  EXPECT_EQ(PitLane, QStringLiteral("L2"));
  EXPECT_EQ(PitInLine, QStringLiteral("PI"));
  EXPECT_EQ(PitOutLine, QStringLiteral("PO"));
  EXPECT_EQ(Section("L2").SectionType, QStringLiteral("P"));

  // Every named line exists, the control line among them.
  for (const char* line : {"SF", "T1", "T2", "T3", "T4", "PI", "PO"})
    EXPECT_GE(FindTimeLine(QString::fromLatin1(line)), 0) << line;
  EXPECT_EQ(TrackData.TimeLines.at(TrackData.ControlLineIndex).Name, QStringLiteral("SF"));
  EXPECT_EQ(TrackData.StartLine, QStringLiteral("SF"));
}

TEST_F(TrackDefinitionMessage, ARepeatOnlyRefreshesIndices) {
  FeedOne(OvalDefinition());
  TrackData.SectionList[0].Active = false;  // marks the lists: a rebuild would make a fresh section
  const qsizetype lines = TrackData.TimeLines.size();
  // Both values are altered behind the decoder's back to show what a repeat works out again: the
  // start line returns, and the oval flag comes from the "R" set here although the message says
  // otherwise.
  TrackData.StartLine.clear();
  TrackData.Venue = QStringLiteral("R");
  FeedOne(OvalDefinition());
  EXPECT_FALSE(TrackData.SectionList.at(0).Active);
  EXPECT_EQ(TrackData.TimeLines.size(), lines);
  EXPECT_EQ(TrackData.StartLine, QStringLiteral("SF"));
  EXPECT_FALSE(TrackData.Oval) << "the oval flag follows the venue held";
  EXPECT_TRUE(TrackData.SameControlLine) << "set when the control line and the pit control line differ";
  TrackData.PitControlLine = TrackData.ControlLine;
  FeedOne(OvalDefinition());
  EXPECT_FALSE(TrackData.SameControlLine);
}

TEST_F(TrackDefinitionMessage, NoSectionsMakesOneLapSectionAtTheControlLine) {
  TrackData.TrackLength = 1.5;  // the length held before the message
  FeedOne(FeedLine({"$T", "1", "0", "R2", "Short", "R", "2.5", "0"}));
  ASSERT_EQ(TrackData.SectionList.size(), 1);
  const TSectionData& section = TrackData.SectionList.at(0);
  EXPECT_EQ(section.Name, QStringLiteral("S01"));
  EXPECT_EQ(section.Start, QStringLiteral("SF"));
  EXPECT_EQ(section.End, QStringLiteral("SF"));
  // 1.5 miles are 1.5 * 63360 = 95040 inches: the single section takes the earlier length, not the
  // 2.5 in the message.
  EXPECT_DOUBLE_EQ(section.Length, 95040 / 63360.0);
  EXPECT_EQ(TrackData.Sections, 1);
  EXPECT_FALSE(TrackData.Oval);
}

TEST_F(TrackDefinitionMessage, TrackTypeSetsTheOvalFlag) {
  const std::pair<const char*, bool> cases[] = {{"O", true}, {"I", true}, {"R", false}, {"o", false}};
  for (const auto& [venue, oval] : cases) {
    // The venue letter serves as track name as well as track type. The text therefore differs from
    // case to case, and none is passed over as a repeat. The lower-case "o" shows that the
    // letter's case matters.
    FeedOne(FeedLine({"$T", "1", "0", "R2", venue, venue, "1.0", "1", "S1", "63360", "SF", "SF"}));
    EXPECT_EQ(TrackData.Oval, oval) << venue;
    EXPECT_EQ(TrackData.Venue, QString::fromLatin1(venue));
  }
}

TEST_F(TrackDefinitionMessage, ConfiguredDefinitionReplacesTheReceivedOne) {
  // The configured text replaces the whole received line, name and sections included, and is given
  // without its line end like the stored text.
  TrackDefinition = OvalDefinition().chopped(2);
  FeedOne(FeedLine({"$T", "1", "0", "R9", "Elsewhere", "R", "1.0", "1", "S1", "63360", "SF", "SF"}));
  EXPECT_EQ(TrackData.TrackName, QStringLiteral("Test Speedway"));
  EXPECT_EQ(TrackData.Sections, 7);
}

// A name alone does not settle the type: "L2" is "P" from PI to PO, while "L1" between ordinary
// lines is "L". "S1" becomes "L" once "S1A" has been read, so the order of sections in a
// definition matters.
TEST(TrackSectionTypes, FollowTheNameAndTheSectionsReadSoFar) {
  // This test has no fixture, so it clears the shared model itself before and after; the type
  // depends on the section list held there.
  ResetModelGlobals();
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    const char* listedBefore;
    const char* type;
  };
  const Case cases[] = {
      {"S1", "T1", "T2", "S1A", "L"}, {"S1", "T1", "T2", "", "S"},   {"S1A", "T1", "T2", "", "S"},
      {"T1", "T1", "T2", "", "T"},    {"PI", "T1", "T2", "", "TP"},  {"I1", "T1", "T2", "", "I"},
      {"L1", "T1", "T2", "", "L"},    {"SPD", "T1", "T2", "", "LP"}, {"STOPTIME", "PO", "PO", "", "LP"},
      {"TSF", "T1", "T2", "", "T"},   {"SFT", "T1", "T2", "", "S"},  {"PIT", "SF", "SF", "", "TP"},
      {"L2", "PI", "PO", "", "P"},    {"S3", "SF", "PO", "", "SP"},  {"XY", "T1", "T2", "", "L"},
  };
  for (const Case& c : cases) {
    TrackData.SectionList.clear();
    if (*c.listedBefore) {
      TSectionData before;
      before.Name = QString::fromLatin1(c.listedBefore);
      TrackData.SectionList.append(before);
    }
    EXPECT_EQ(TrackSectionType(QString::fromLatin1(c.name), QString::fromLatin1(c.start),
                               QString::fromLatin1(c.end)),
              QString::fromLatin1(c.type))
        << c.name << " " << c.listedBefore;
  }
  ResetModelGlobals();
}

TEST_F(TrackDefinitionMessage, BadCountsAndNumbersNeverBreakTheTrack) {
  FeedOne(OvalDefinition());
  const QString held = TrackData.TrackDefinitionText;
  struct Case {
    const char* name;
    QByteArray line;
    // A refused message leaves the seven oval sections and adds one error. A message that is
    // accepted but breaks off keeps the sections read up to that point: with three announced and
    // one present, one remains.
    qsizetype sections;  // sections afterwards; -1: the oval is kept whole
  };
  const Case cases[] = {
      {"huge count", FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "7FFFFFFF", "S1", "1", "SF", "SF"}),
       -1},
      {"negative count", FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "FFFFFFFF"}), -1},
      {"count above the bound", FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "201"}), -1},
      {"count is no number", FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "ZZ"}), 0},
      {"length with a comma", FeedLine({"$T", "1", "0", "R2", "X", "O", "2,5", "1", "S1", "1", "SF", "SF"}),
       0},
      {"missing sections", FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "3", "S1", "3600", "SF", "T1"}),
       1},
      {"inches no number", FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "2", "S1", "36.5", "SF", "T1"}),
       0},
      {"lap length of a few atoms",
       FeedLine(
           {"$T", "1", "0", "R2", "X", "O", "1e-12", "2", "S1", "19040", "SF", "T1", "S2", "1", "T1", "SF"}),
       -1},
      {"lap length beyond any track",
       FeedLine({"$T", "1", "0", "R2", "X", "O", "1e300", "1", "S1", "1", "SF", "SF"}), -1},
      {"negative lap length", FeedLine({"$T", "1", "0", "R2", "X", "O", "-2.5", "1", "S1", "1", "SF", "SF"}),
       -1},
      {"infinite lap length", FeedLine({"$T", "1", "0", "R2", "X", "O", "inf", "1", "S1", "1", "SF", "SF"}),
       -1},
      {"lap length no number", FeedLine({"$T", "1", "0", "R2", "X", "O", "nan", "1", "S1", "1", "SF", "SF"}),
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing the text, the oval would pass as a repeat whenever the last case was
    // refused, and its lists would not be rebuilt.
    TrackData.TrackDefinitionText.clear();
    FeedOne(OvalDefinition());
    const int32_t errors = decoder_.ErrorCount;
    FeedOne(c.line);
    if (c.sections < 0) {
      EXPECT_EQ(TrackData.TrackDefinitionText, held);
      EXPECT_EQ(TrackData.SectionList.size(), 7);
      EXPECT_EQ(decoder_.ErrorCount, errors + 1);
    } else {
      EXPECT_EQ(TrackData.SectionList.size(), c.sections);
      EXPECT_EQ(TrackData.Sections, c.sections);
    }
  }
}

// The first lines of a recorded race whose track length is 1e-12 miles: the main thread never came back
// from them. The definition and the timelines are refused, each named in the status text.
TEST_F(TrackDefinitionMessage, ARecordedTrackOfAFewAtomsIsRefusedAndDecodingGoesOn) {
  QFile file(QStringLiteral(TARVIK_TEST_DATA "/hostile/tiny_track_length.feed"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList refusals;
  QStringList announced;
  ResetProgramLog();
  // The hook holds a reference to a local list, so it must be removed before the test returns. No
  // ASSERT may stand between here and the reset, as its early return would leave the hook pointing
  // at a dead list.
  TheProgramLogHooks.Announce = [&](const QString& text) { announced.append(text); };
  buffer_ += file.readAll();
  while (buffer_.size() > 4) {
    const qsizetype before = buffer_.size();
    const int32_t errors = decoder_.ErrorCount;
    // The loop ends when nothing was decoded and nothing consumed, for then no further call could
    // make progress. The result alone is not enough, because a consumed message can report
    // pmNoMessage too.
    if (decoder_.ProcessMessage(buffer_) == pmNoMessage && buffer_.size() == before) break;
    // The status text is replaced by later messages, so a refusal is saved as soon as the error
    // count rises.
    if (decoder_.ErrorCount > errors) refusals.append(DecoderResultText);
  }
  TheProgramLogHooks = {};
  ResetProgramLog();
  ASSERT_EQ(refusals.size(), 1) << "the timelines of a refused definition are not read at all";
  ASSERT_EQ(announced.size(), 1) << "an unattended start tells it too";
  EXPECT_TRUE(
      announced.at(0).startsWith(QLatin1String("Track message refused: the track length 1E-12 miles")))
      << announced.at(0).toStdString();
  EXPECT_TRUE(refusals.at(0).contains(QLatin1String("the track length 1E-12 miles is out of range")))
      << refusals.at(0).toStdString();
  // The refusal comes before anything is stored: no section is added and the track length is still
  // zero.
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  EXPECT_DOUBLE_EQ(TrackData.TrackLength, 0);
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R.I")) << "the run before it was decoded";

  FeedOne(OvalDefinition());
  EXPECT_EQ(TrackData.SectionList.size(), 7) << "a sound definition after it is taken";
}

}  // namespace
}  // namespace tarvik
