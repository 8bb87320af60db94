/*
 * Feeds "$U" messages through the decoder and checks what they leave in TrackData: the distances
 * and order of the time lines, the remembered message text, the lap length and the errors counted.
 * The fixture first decodes a whole feed file, then each test builds a message with Timeline(),
 * passes it to FeedOne() and looks lines up by name. TrackData carries over from one message to
 * the next, and a message equal to the remembered TrackTimeLineText is skipped, so a message must
 * differ from that text to be applied.
 */
#include "feed_test_fixture.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

class TrackTimelineMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    FeedOne(FeedFixture("oval_track.feed"));
    FindOrAddTimeLine(QStringLiteral("SFP"), true);  // the pit lane's own start/finish line
  }
  // "$U" with the lap length and (name, type, inches) entries.
  static QByteArray Timeline(const QByteArray& length,
                             std::initializer_list<std::array<QByteArray, 3>> entries,
                             const QByteArray& count = {}) {
    // The count is written in hexadecimal and defaults to the real number of entries; a given
    // count replaces it, so a test can claim more entries than follow. The line end is chopped off
    // here because the entries have to go in before it.
    QByteArray line = FeedLine({"$U", "1", "0", "R2", "x", "x", length,
                                count.isEmpty() ? QByteArray::number(qsizetype(entries.size()), 16) : count})
                          .chopped(2);
    for (const auto& entry : entries) line += '\xA6' + entry[0] + '\xA6' + entry[1] + '\xA6' + entry[2];
    return line + "\r\n";
  }
  // An unknown line fails the test by name and yields -99 instead of indexing the list with a
  // negative number. EXPECT is used because a fatal ASSERT cannot stand in a function that returns
  // a value.
  static double Distance(const char* line) {
    const int32_t index = FindTimeLine(QString::fromLatin1(line));
    EXPECT_GE(index, 0) << line;
    return index >= 0 ? TrackData.TimeLines.at(index).Distance : -99;
  }
};

TEST_F(TrackTimelineMessage, ControlLinesThatMatchTakeTheDistances) {
  const QByteArray line = Timeline("2.5", {{"SF*", "T", "0"}, {"SFP*", "P", "1200"}, {"T1", "T", "3600"}});
  // Both starred names must match the control lines in force. With another pit control line the
  // result would be pmControlLines, as in DifferentControlLinesAreReported.
  TrackData.PitControlLine = QStringLiteral("SFP");
  EXPECT_EQ(FeedOne(line), pmHandled);
  EXPECT_NEAR(Distance("SF"), 0, 1e-9);
  // Inches become metres by way of miles: 1200 / 63360 * 1609.344 is 30.48.
  EXPECT_NEAR(Distance("SFP"), 1200 / 63360.0 * 1609.344, 1e-9);
  EXPECT_NEAR(Distance("T1"), 91.44, 1e-9);
  EXPECT_EQ(TrackData.TrackTimeLineText, QString::fromLatin1(line.chopped(2)));
  EXPECT_EQ(TrackData.TimeLines.at(TrackData.ControlLineIndex).Name, QStringLiteral("SF"));
  for (qsizetype i = 1; i < TrackData.TimeLines.size(); ++i)
    EXPECT_LE(TrackData.TimeLines.at(i - 1).Distance, TrackData.TimeLines.at(i).Distance)
        << "ordered by distance";

  // Overwrites the 91.44 metres just stored. Applying the message again would bring them back, so
  // the 5 survives only if the repeat is skipped.
  TrackData.TimeLines[FindTimeLine(QStringLiteral("T1"))].Distance = 5;
  EXPECT_EQ(FeedOne(line), pmHandled);
  EXPECT_NEAR(Distance("T1"), 5, 1e-9) << "the same message again is skipped";
}

// A line named only here starts active, like every new line: the timeline validation must not take
// it for a line that has gone missing.
TEST_F(TrackTimelineMessage, LinesNamedOnlyHereStartActive) {
  TrackData.PitControlLine = QStringLiteral("SFP");
  FeedOne(Timeline("2.5", {{"SF*", "T", "0"}, {"SFP*", "P", "1200"}, {"TM", "T", "2400"}}));
  const int32_t index = FindTimeLine(QStringLiteral("TM"));
  // A fatal check, because the index is used in at() right below.
  ASSERT_GE(index, 0);
  EXPECT_TRUE(TrackData.TimeLines.at(index).Active);
  EXPECT_EQ(TrackData.TimeLines.at(index).MissCount, 0);
}

TEST_F(TrackTimelineMessage, DifferentControlLinesAreReported) {
  struct Case {
    const char* name;
    QByteArray line;
    int32_t result;
    QString text;
    bool remembered;
  };
  // Where the control lines differ, the result text is the starred names of the track and pit
  // lines joined by a comma, so a message without any star leaves the bare comma.
  const Case cases[] = {
      {"other names", Timeline("2.5", {{"SF*", "T", "0"}, {"SFP*", "P", "1200"}}), pmControlLines,
       QStringLiteral("SF,SFP"), true},
      {"one starred line stands for both", Timeline("2.5", {{"SF*", "T", "0"}}), pmHandled,
       QStringLiteral("$U SF Line SF found 0 inches from SF."), true},
      {"no starred line", Timeline("2.5", {{"SF", "T", "0"}}), pmControlLines, QStringLiteral(","), false},
      {"starred line unknown", Timeline("2.5", {{"ZZ*", "T", "0"}}), pmHandled,
       QStringLiteral("$U SF Line ZZ not found."), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This text equals none of the messages, so no case is skipped as a repeat, and it shows
    // afterwards whether the message was remembered.
    TrackData.TrackTimeLineText = QStringLiteral("earlier");
    TrackData.ControlLine = QStringLiteral("SF");
    // Only the first case gets a pit control line that its starred SFP does not match. The others
    // use SF for both, which lets a single starred SF stand for track and pit alike.
    TrackData.PitControlLine =
        c.result == pmControlLines && c.remembered ? QStringLiteral("PSF") : QStringLiteral("SF");
    EXPECT_EQ(FeedOne(c.line), c.result);
    EXPECT_EQ(DecoderResultText, c.text);
    if (c.remembered) {
      EXPECT_EQ(TrackData.TrackTimeLineText, QString::fromLatin1(c.line.chopped(2)));
    } else if (c.text == QStringLiteral(",")) {
      EXPECT_EQ(TrackData.TrackTimeLineText, QStringLiteral("earlier"));
    }
  }
}

TEST_F(TrackTimelineMessage, SkippedWithoutATrackDefinition) {
  const QByteArray line = Timeline("2.5", {{"SF*", "T", "0"}, {"NEW", "T", "100"}});
  // An empty definition and "X" both count as none. An applied message can return pmHandled too,
  // so the proof is that NEW was not added.
  for (const char* definition : {"", "X"}) {
    TrackData.TrackDefinitionText = QString::fromLatin1(definition);
    EXPECT_EQ(FeedOne(line), pmHandled);
    EXPECT_LT(FindTimeLine(QStringLiteral("NEW")), 0) << definition;
  }
}

TEST_F(TrackTimelineMessage, DistancesWrapIntoTheLap) {
  FeedOne(Timeline("2.5", {{"SF*", "T", "0"},
                           {"T9", "T", "-394"},
                           {"T8", "T", "200000"},
                           {"T7", "T", "1000"},
                           {"P7", "T", "1000"}}));
  // -394 inches is about -10.01 metres; one lap of 4023.36 metres is added, giving about 4013.35.
  EXPECT_NEAR(Distance("T9"), 4023.36 + (-394 / 63360.0 * 1609.344), 1e-9);
  // 200000 inches is 5080 metres, beyond the end of the lap, so one lap is taken off, leaving
  // 1056.64.
  EXPECT_NEAR(Distance("T8"), 200000 / 63360.0 * 1609.344 - 4023.36, 1e-9);
  EXPECT_LT(FindTimeLine(QStringLiteral("T7")), FindTimeLine(QStringLiteral("P7")))
      << "track line before pit line";

  // 10 metres before the control line on a 2.5-mile track.
  TrackData.TrackTimeLineText.clear();
  // Distances count from the starred line, here at 3937 inches, so 3543 becomes -394 inches and
  // wraps to the end of the lap. The two messages differ in text, so the second is not skipped,
  // and its distance is the one checked.
  FeedOne(Timeline("2.5", {{"SF*", "T", "3937"}, {"T9", "T", "3543.3"}}));
  FeedOne(Timeline("2.5", {{"SF*", "T", "3937"}, {"T9", "T", "3543"}}));
  EXPECT_NEAR(Distance("T9"), 4023.36 - 394 / 63360.0 * 1609.344, 1e-9);

  // A lap length of 0 leaves distances as computed.
  FeedOne(Timeline("0", {{"SF*", "T", "3937"}, {"T6", "T", "0"}}));
  // 0 less 3937 inches is about -100 metres, and it stays negative because there is no lap to add.
  EXPECT_NEAR(Distance("T6"), -3937 / 63360.0 * 1609.344, 1e-9);
}

TEST_F(TrackTimelineMessage, BadNumbersAndCounts) {
  struct Case {
    const char* name;
    QByteArray line;
    int32_t errors;
    const char* status = "";  // in the decoder's status text
  };
  // Counts are read as signed 32-bit hexadecimal, so FFFFFFFF is -1.
  const Case cases[] = {
      {"huge count", Timeline("2.5", {{"SF*", "T", "0"}}, "7FFFFFFF"), 1},
      {"negative count", Timeline("2.5", {{"SF*", "T", "0"}}, "FFFFFFFF"), 1},
      {"count no number: no entries", Timeline("2.5", {{"SF*", "T", "0"}}, "ZZ"), 0},
      {"length in a comma locale", Timeline("2,5", {{"SF*", "T", "0"}}), 0},
      {"tiny lap length", Timeline("1e-300", {{"SF*", "T", "0"}, {"T1", "T", "2147483647"}}), 1,
       "Track message refused: the track length 1E-300 miles is out of range"},
      {"lap length beyond any track", Timeline("250", {{"SF*", "T", "0"}}), 1,
       "the track length 250 miles is out of range"},
      {"negative lap length", Timeline("-2.5", {{"SF*", "T", "0"}}), 1, "the track length -2.5 miles"},
      {"infinite lap length", Timeline("inf", {{"SF*", "T", "0"}}), 1,
       "the track length inf is no finite number"},
      {"lap length no number", Timeline("nan", {{"SF*", "T", "0"}}), 1,
       "the track length nan is no finite number"},
      {"distance beyond whole inches", Timeline("2.5", {{"SF*", "T", "0"}, {"T1", "T", "1e300"}}), 1,
       "Track message refused: the distance 1e300 inches of line \"T1\" is out of range"},
      {"distance not finite", Timeline("2.5", {{"SF*", "T", "0"}, {"T1", "T", "-inf"}}), 1,
       "the distance -inf inches of line \"T1\" is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same length and no remembered text, so an earlier case cannot hide
    // a changed length or cause a skip.
    TrackData.TrackLength = 2.5;
    TrackData.TrackTimeLineText.clear();
    // The decoder is shared by the cases and its error count keeps growing, so only the rise is
    // compared.
    const int32_t before = decoder_.ErrorCount;
    FeedOne(c.line);
    EXPECT_EQ(decoder_.ErrorCount, before + c.errors);
    EXPECT_DOUBLE_EQ(TrackData.TrackLength, 2.5) << "a refused length is never taken";
    EXPECT_TRUE(DecoderResultText.contains(QLatin1String(c.status))) << DecoderResultText.toStdString();
  }
}

}  // namespace
}  // namespace tarvik
