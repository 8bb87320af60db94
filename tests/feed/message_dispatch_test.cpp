/*
 * Checks how TKastrow cuts messages off the front of a byte buffer and decodes them into its own
 * fields and the model globals. Most tests use the FeedTest fixture under an alias per subject:
 * Feed hands over bytes, lists the results and leaves unfinished text in buffer_, while some tests
 * call ProcessMessage themselves to watch a single step. Switches and filters are set before the
 * message whose handling they are to change. The remaining tests cover number parsing, result
 * codes and the growth of running orders.
 */
#include <QFile>

#include "feed/feed_cars.h"
#include "feed/feed_orders.h"
#include "feed/kastrow.h"
#include "feed_test_fixture.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

// A version message for session code `session` announcing feed version 2.7 and series version `series`.
QByteArray Version(const QByteArray& session = "R2", const QByteArray& series = "1.5.3") {
  // The session code is the fourth field, the fifth and sixth are joined by a dot to give "2.7",
  // and the series version is the eighth. The line ends in CR LF, which tests cut off as two
  // bytes.
  return FeedLine({"$V", "1", "0", session, "2", "7", "x", series});
}

using Framing = FeedTest;

TEST_F(Framing, TakesOneMessageOffTheFrontOfTheBuffer) {
  const QByteArray v = Version();
  const QByteArray vBody = v.chopped(2);
  struct Case {
    const char* name;
    QByteArray buffer;
    int32_t result;
    QByteArray rest;
    bool decoded;
  };
  // Text before the $ is dropped even when the message itself must wait, so "xx" goes and vBody
  // stays. The seven-character line is used up without counting as a message. Its literal is split
  // because \xA6 directly followed by 1234 would be read as one long hex escape.
  const Case cases[] = {
      {"text before the message is discarded", "abc" + v, pmHandled, "", true},
      {"the last of a run of $ starts the message", "$" + v, pmHandled, "", true},
      {"no $ at all empties the buffer", "no message here\r\n", pmNoMessage, "", false},
      {"a buffer ending in a single $ is left as it was", "junk$", pmNoMessage, "junk$", false},
      {"a message without CR LF waits", "xx" + vBody, pmNoMessage, vBody, false},
      {"a bare LF ends the line", vBody + "\n" + v, pmHandled, v, true},
      {"seven characters are too short",
       "$V\xA6"
       "1234\r\n" +
           v,
       pmNoMessage, v, false},
      {"trailing blanks and controls are trimmed", vBody + " \t\x01\r\n", pmHandled, "", true},
      {"two messages: only the first is taken", v + v, pmHandled, v, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new decoder per case keeps the expected count at 0 or 1 and FeedVersion empty unless this
    // case fills it.
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("none.ini")));
    QByteArray buffer = c.buffer;
    EXPECT_EQ(decoder.ProcessMessage(buffer), c.result);
    EXPECT_EQ(buffer, c.rest);
    EXPECT_EQ(decoder.FeedVersion, c.decoded ? QByteArray("2.7") : QByteArray());
    EXPECT_EQ(decoder.MessageCount, c.decoded ? 1 : 0);
  }
}

TEST_F(Framing, AMessageCompletedLaterIsDecodedOnce) {
  const QByteArray v = Version();
  EXPECT_EQ(Feed(v.left(10)), QList<int32_t>{});
  EXPECT_EQ(decoder_.MessageCount, 0);
  EXPECT_EQ(Feed(v.mid(10)), QList<int32_t>{pmHandled});
  EXPECT_EQ(decoder_.MessageCount, 1);
  EXPECT_TRUE(buffer_.isEmpty());
}

TEST_F(Framing, LinesEndingInLfAloneAreDecodedOneByOne) {
  const QByteArray v = Version().chopped(2) + "\n";
  EXPECT_EQ(Feed(v + v + v), (QList<int32_t>{pmHandled, pmHandled, pmHandled}));
  EXPECT_EQ(decoder_.MessageCount, 3);
  EXPECT_TRUE(buffer_.isEmpty());
}

// Text without a line end cannot grow the buffer for ever: past the longest message it is dropped as
// bad input, and a message starting after it is still decoded once it ends.
TEST_F(Framing, TextWithoutALineEndIsDroppedPastTheLongestMessage) {
  const QByteArray unended = "$C" + QByteArray(TKastrow::kLongestMessage, 'x');
  EXPECT_EQ(Feed(unended), QList<int32_t>{pmNoMessage});
  EXPECT_EQ(buffer_.size(), 0);
  EXPECT_EQ(decoder_.ErrorCount, 1);
  EXPECT_TRUE(DecoderResultText.contains(QStringLiteral("without a line end")));

  const QByteArray v = Version();
  // The junk goes but the text from the next $ stays, and ErrorCount rises from 1 to 2 for this
  // second loss.
  EXPECT_EQ(Feed(unended + v.left(10)), QList<int32_t>{pmNoMessage});
  EXPECT_EQ(buffer_, v.left(10)) << "the message that follows the junk is kept";
  EXPECT_EQ(decoder_.ErrorCount, 2);
  EXPECT_EQ(Feed(v.mid(10)), QList<int32_t>{pmHandled});
  EXPECT_EQ(decoder_.FeedVersion, QByteArray("2.7"));
}

TEST_F(Framing, ALineEndingInALoneCrJoinsTheNextLine) {
  const QByteArray v = Version();
  // Cutting one byte leaves the CR, which does not end a line, so both texts form one message up
  // to the final LF. The second $ inside it does not start a new one.
  EXPECT_EQ(Feed(v.chopped(1) + v), QList<int32_t>{pmHandled});
  EXPECT_EQ(decoder_.MessageCount, 1);
  EXPECT_EQ(decoder_.SeriesVersion, QByteArray("1.5.3\r$V"))
      << "the lone CR and the next line's tag stay in field 8";
}

TEST(FeedNumbers, HexAndDecimalFollowTheFeedRule) {
  struct Case {
    QByteArray text;
    bool isHex;
    std::optional<int32_t> value;
  };
  // Hex text fills a 32-bit pattern, so FFFFFFFF is -1 and 80000000 is INT32_MIN, and it allows
  // neither sign nor blank. Decimal text may have a sign and leading blanks but no trailing one,
  // and must fit int32_t: 2147483647 passes, 2147483648 throws.
  const Case cases[] = {
      {"A", true, 10},
      {"ff", true, 255},
      {"7FFFFFFF", true, 0x7FFFFFFF},
      {"FFFFFFFF", true, -1},
      {"80000000", true, INT32_MIN},
      {"000000001", true, 1},  // leading zeros do not count
      {"100000000", true, std::nullopt},
      {"", true, std::nullopt},
      {"-1", true, std::nullopt},
      {" 1", true, std::nullopt},
      {"1 ", true, std::nullopt},
      {"0x1", true, std::nullopt},
      {"G", true, std::nullopt},
      {"\xE9", true, std::nullopt},
      {"42", false, 42},
      {"  -42", false, -42},
      {"+7", false, 7},
      {"2147483647", false, INT32_MAX},
      {"-2147483648", false, INT32_MIN},
      {"2147483648", false, std::nullopt},
      {"99999999999999999999", false, std::nullopt},
      {"1.5", false, std::nullopt},
      {"1,5", false, std::nullopt},
      {"1 ", false, std::nullopt},
      {"-", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + (c.isHex ? " hex" : " decimal"));
    if (c.value) {
      EXPECT_EQ(TKastrow::ParseNumber(c.text, c.isHex), *c.value);
    } else {
      EXPECT_THROW(TKastrow::ParseNumber(c.text, c.isHex), FeedNumberError);
    }
  }
}

TEST(ResultCodes, CarAndCrossingCodesNeverOverlap) {
  struct Case {
    int32_t slot;
    int32_t car;
    int32_t crossing;
  };
  // A car code is 100 plus the slot and a crossing code 1000 plus the slot, for slots 0 to 899.
  // Slot 900 would give car code 1000, which already means a crossing in slot 0, so it falls back
  // to pmHandled, as does a negative slot.
  const Case cases[] = {
      {0, 100, 1000}, {899, 999, 1899}, {900, pmHandled, pmHandled}, {-1, pmHandled, pmHandled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(CarChangedResult(c.slot), c.car);
    EXPECT_EQ(LineCrossingResult(c.slot), c.crossing);
    if (c.car != pmHandled) {
      EXPECT_EQ(CarSlotFromResult(c.car), c.slot);
      EXPECT_EQ(CrossingSlotFromResult(c.crossing), c.slot);
    }
  }
  // Codes of other kinds must not be taken for a slot; 1900 is the first value past the last
  // crossing code, 1899.
  for (int32_t code :
       std::initializer_list<int32_t>{pmControlLines, pmTelemetry, pmNoMessage, pmHandled, pmEntry,
                                      pmStandings, pmSection, pmMessageText, pmWeather, 1900}) {
    EXPECT_EQ(CarSlotFromResult(code), -1) << code;
    EXPECT_EQ(CrossingSlotFromResult(code), -1) << code;
  }
}

using FeedCars = FeedTest;

TEST_F(FeedCars, NoCarIsAddedInASlotWithoutAResultCode) {
  // Slots are handed out in the order cars are added, so car i gets slot i, and one slot stays
  // free for the last car that fits.
  for (int32_t i = 0; i < kMaxCompetitorSlots - 1; ++i)
    ASSERT_EQ(FindOrAddFeedCar(decoder_, QString::number(i), -1, true), i);
  EXPECT_EQ(FindOrAddFeedCar(decoder_, QStringLiteral("last"), -1, true), kMaxCompetitorSlots - 1);
  EXPECT_EQ(FindOrAddFeedCar(decoder_, QStringLiteral("one too many"), -1, true), -1);
  EXPECT_EQ(Competitors.size(), kMaxCompetitorSlots);
  EXPECT_EQ(decoder_.ErrorCount, 1);
  EXPECT_EQ(FindOrAddFeedCar(decoder_, QStringLiteral("7"), -1, true), 7) << "known cars are still found";
}

TEST(FeedOrders, NewEntriesAreEmptyAndPositionsBounded) {
  TArrayOfScoreboard order(1);
  order[0].Slot = 3;
  // The second argument is the index that must exist, so asking for 4 gives five entries. New ones
  // get -1 because 0 is a real slot.
  EXPECT_TRUE(GrowOrderTo(order, 4));
  ASSERT_EQ(order.size(), 5);
  EXPECT_EQ(order[0].Slot, 3) << "existing entries stay";
  for (int i = 1; i < 5; ++i) EXPECT_EQ(order[i].Slot, -1) << i;
  EXPECT_FALSE(GrowOrderTo(order, 0x7FFFFFFF));
  EXPECT_FALSE(GrowOrderTo(order, -1));
  EXPECT_EQ(order.size(), 5);
}

using Dispatch = FeedTest;

TEST_F(Dispatch, UnknownTagIsReportedInTheResultText) {
  const QByteArray line = FeedLine({"$Z", "1", "2", "R2", "whatever"});
  EXPECT_EQ(FeedOne(line), pmHandled);
  // An unknown tag also returns pmHandled, so the result text is what tells it apart. Latin-1
  // turns each byte into one character, which keeps a lone byte such as \xA6 that is not valid
  // UTF-8.
  EXPECT_EQ(DecoderResultText,
            ">"
            " Invalid Message:" +
                QString::fromLatin1(line.chopped(2)));
  EXPECT_EQ(decoder_.MessageCount, 1);
}

TEST_F(Dispatch, VersionFieldsAndMissingSeriesVersion) {
  FeedOne(Version("R2", "1.4.9"));
  EXPECT_EQ(decoder_.FeedVersion, QByteArray("2.7"));
  EXPECT_EQ(decoder_.SeriesVersion, QByteArray("1.4.9"));
  EXPECT_TRUE(decoder_.SeriesNumbersAreHex());
  // This message stops before the eighth field, and the missing value must clear the 1.4.9 of the
  // message before it.
  FeedOne(FeedLine({"$V", "1", "0", "R2", "1", "3", "x"}));
  EXPECT_EQ(decoder_.FeedVersion, QByteArray("1.3"));
  EXPECT_EQ(decoder_.SeriesVersion, QByteArray());
  EXPECT_TRUE(decoder_.SeriesNumbersAreHex()) << "an empty series version reads hexadecimal numbers";
  // The series version decides the base: after 1.4.9 the digits 10 mean sixteen, after 1.5.3 they
  // mean ten.
  FeedOne(Version("R2", "1.5.3"));
  EXPECT_FALSE(decoder_.SeriesNumbersAreHex());
}

TEST_F(Dispatch, SessionFilterOnTheFourthField) {
  struct Case {
    QByteArray filter;
    QByteArray session;
    bool passes;
  };
  // Without a star the whole code must match, ignoring case: R2 passes r2 but not R20. With a
  // star, a capital in the filter matches either case, while a small r matches neither r2 nor R2.
  const Case cases[] = {
      {"R2", "r2", true},   {"R2", "R20", false}, {"R*", "r2", true},
      {"R*", "R20", true},  {"r*", "r2", false},  {"r*", "R2", false},
      {"***", "R2", false}, {"*2*", "xR2", true}, {"R2", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString() + " / " + c.session.toStdString());
    SessionFilter = c.filter;
    // The result is pmHandled whether the filter passes the message or not, so a filled
    // FeedVersion is the sign, and the value of the previous round has to go first.
    decoder_.FeedVersion.clear();
    EXPECT_EQ(FeedOne(Version(c.session)), pmHandled);
    EXPECT_EQ(!decoder_.FeedVersion.isEmpty(), c.passes);
  }
}

TEST_F(Dispatch, SuppressAndSwitchesSkipTheHandler) {
  SuppressMessages = true;
  EXPECT_EQ(FeedOne(Version()), pmHandled);
  EXPECT_TRUE(decoder_.FeedVersion.isEmpty()) << "suppressed";
  EXPECT_EQ(decoder_.MessageCount, 1) << "a skipped message still counts";
  // Suppression is lifted before the switch goes off, so each of the two is shown to stop the
  // handler by itself.
  SuppressMessages = false;
  decoder_.SetSwitch(TKastrow::swVersion, false);
  EXPECT_EQ(FeedOne(Version()), pmHandled);
  EXPECT_TRUE(decoder_.FeedVersion.isEmpty()) << "switched off";
  decoder_.SetSwitch(TKastrow::swVersion, true);
  EXPECT_EQ(FeedOne(Version()), pmHandled);
  EXPECT_EQ(decoder_.FeedVersion, QByteArray("2.7"));
}

TEST_F(Dispatch, TelemetryRunsAreDroppedWhileTheBufferIsBackedUp) {
  const QByteArray telemetry = FeedLine({"$P", "1", "2", "R2", "7", "1"});
  QByteArray backlog;
  while (backlog.size() < TKastrow::kTelemetryBacklog) backlog += telemetry;
  LiveSessionInfo.TrackName = QStringLiteral("Speedway");
  // One message stands in front of the measured backlog, so at least kTelemetryBacklog bytes are
  // still waiting once it is taken off.
  buffer_ = telemetry + backlog + Version();
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmTelemetry);
  EXPECT_EQ(buffer_, Version()) << "the whole run is dropped in one call, the next message put back";
  EXPECT_EQ(decoder_.MessageCount, 1);
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmHandled);
  EXPECT_EQ(decoder_.FeedVersion, QByteArray("2.7"));

  // Without a track name a skipped telemetry message drops nothing else.
  LiveSessionInfo.TrackName.clear();
  decoder_.SetSwitch(TKastrow::swTelemetry, false);
  buffer_ = telemetry + telemetry;
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmHandled);
  EXPECT_EQ(buffer_, telemetry);
}

TEST_F(Dispatch, TimeFactorFollowsTheTenthMillisecondSwitchAtTheNextMessage) {
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 10);
  EXPECT_EQ(LiveSessionInfo.TimeDigits, 4);
  // A factor of 10 goes with four digits and a factor of 1 with three, so the next message has to
  // change both.
  decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 10) << "not before the next message";
  FeedOne(Version());
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 1);
  EXPECT_EQ(LiveSessionInfo.TimeDigits, 3);
}

using DecoderSettings = FeedTest;

TEST_F(DecoderSettings, FirstStartDefaults) {
  ASSERT_EQ(decoder_.CheckBoxes.size(), TKastrow::kSwitchCount);
  // The switches from swUseAltName to swGroupLines, both included, start off; those on either side
  // start on.
  for (int i = 0; i < TKastrow::kSwitchCount; ++i)
    EXPECT_EQ(decoder_.IsOn(i), i < TKastrow::swUseAltName || i > TKastrow::swGroupLines) << i;
  EXPECT_EQ(decoder_.MaxTelemSize, 36000);
  EXPECT_TRUE(decoder_.useSorvikXTimes);
  EXPECT_FALSE(LogTelemetry);
  EXPECT_EQ(decoder_.MissCountThreshold, 0);
  EXPECT_EQ(decoder_.EncryptionKey.size(), 51);
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 10);
  EXPECT_EQ(LiveSessionInfo.TimeDigits, 4);
}

TEST_F(DecoderSettings, SaveThenLoadGivesEverythingBack) {
  decoder_.SetSwitch(TKastrow::swAnnouncement, false);
  decoder_.SetSwitch(TKastrow::swMonitorTimelines, true);
  decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);
  decoder_.MissCountThreshold = 7;
  decoder_.MaxTelemSize = 123;
  decoder_.EncryptionKey = QStringLiteral("key");
  LogTelemetry = true;
  decoder_.SaveSettings();
  const QString file = dir_.filePath(QStringLiteral("tarvik.ini"));
  IniFile written(file);
  // SaveSettings leaves useSorvikXTimes out, so the test stores it by hand to show that
  // LoadSettings still reads it.
  EXPECT_FALSE(written.ValueExists(QStringLiteral("Kastrow"), QStringLiteral("useSorvikXTimes")));
  EXPECT_EQ(written.ReadString(QStringLiteral("Kastrow"), QStringLiteral("$A - Announcement"), {}),
            QStringLiteral("0"));
  written.WriteBool(QStringLiteral("Kastrow"), QStringLiteral("useSorvikXTimes"), false);
  written.UpdateFile();

  // LogTelemetry is a global, so without this reset the check after loading would pass even if
  // nothing were read.
  LogTelemetry = false;
  TKastrow loaded;
  loaded.LoadSettings(file);
  EXPECT_EQ(loaded.CheckBoxes, decoder_.CheckBoxes);
  EXPECT_EQ(loaded.MissCountThreshold, 7);
  EXPECT_EQ(loaded.MaxTelemSize, 123);
  EXPECT_EQ(loaded.EncryptionKey, QStringLiteral("key"));
  EXPECT_TRUE(LogTelemetry);
  EXPECT_FALSE(loaded.useSorvikXTimes) << "as stored in the file";
  // No message is fed in this test, so the stored switch reaches the global time format through
  // loading, without waiting for one.
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 1);
  EXPECT_EQ(LiveSessionInfo.TimeDigits, 3);
}

TEST_F(DecoderSettings, ProgramFolderFileIsReadButNeverWritten) {
  const QString dataFile = dir_.filePath(QStringLiteral("data.ini"));
  const QString programFile = dir_.filePath(QStringLiteral("program.ini"));
  IniFile program(programFile);
  program.WriteInteger(QStringLiteral("Kastrow"), QStringLiteral("MaxTelemSize"), 99);
  program.UpdateFile();
  TKastrow decoder;
  decoder.LoadSettings(dataFile, programFile);
  EXPECT_EQ(decoder.MaxTelemSize, 99);
  decoder.SaveSettings();
  EXPECT_TRUE(QFile::exists(dataFile));
  // The test stores -5 nowhere, so getting this default back shows that saving did not put
  // MissCountThreshold into the program file.
  EXPECT_EQ(
      IniFile(programFile).ReadInteger(QStringLiteral("Kastrow"), QStringLiteral("MissCountThreshold"), -5),
      -5);
}

}  // namespace
}  // namespace tarvik
