// Broken feed lines: each is rejected or handled without harm, and the good message after it decodes.
#include "feed/feed_limits.h"
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

// Every byte of a literal, NULs included.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops it. Passing the length keeps any \x00
  // inside the text, where a QByteArray made from a plain char pointer would stop at the first
  // one: "a\0b" has N = 4 and gives 3 bytes.
  return QByteArray(text, N - 1);
}

// Gives the bad lines something to damage: an open database, a decoded track and car 7, which most
// lines that name a car refer to.
class MalformedInput : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    OpenDatabase();
    FeedOne(FeedFixture("oval_track.feed"));
    AddCar("7");
    LiveSessionInfo.StartTime = 1000;
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
  }
};

// The state is not reset between cases, so the size limits hold for the whole run of bad lines
// together, not just for one.
TEST_F(MalformedInput, EveryBadLineLeavesTheNextMessageDecodable) {
  // The fifth and sixth fields, 9 and 1, become the feed version "9.1" that the loop looks for.
  const QByteArray good = FeedLine({"$V", "1", "0", "R2", "9", "1", "x", "1.5.3"});
  // Counts and laps are pushed to 7FFFFFFF, the largest signed 32-bit value, where adding one
  // overflows; FFFFFFFFF needs 36 bits. Where a literal is split after \xA6, the next character is
  // a hex digit that the escape would otherwise swallow.
  const QByteArray cases[] = {
      "$S\r\n",
      "$S\xA6N\r\n",
      FeedLine({"$S", "N", "0", "R2", "7"}),
      FeedLine({"$S", "N", "0", "R2", "7", "1A", "S2", "xyz", "3000", "4"}),
      FeedLine({"$S", "N", "0", "R2", "7", "1A", "S2", "100", "-3000", "4"}),
      FeedLine({"$S", "N", "0", "R2", "7", "1A", "S2", "100", "3000", "7FFFFFFF"}),
      FeedLine({"$S", "N", "0", "R2", "7", "1A", "S2", "FFFFFFFFF", "3000", "4"}),
      FeedLine({"$T", "1", "0", "R2", "X", "O", "2.5", "7FFFFFFF"}),
      FeedLine({"$T", "1", "0", "R2", "X", "O", "nan", "1", "S1", "1", "SF", "SF"}),
      FeedLine({"$T", "1", "0", "R2", "X", "O", "1e308", "1", "S1", "99999999999", "SF", "SF"}),
      FeedLine({"$U", "1", "0", "R2", "x", "x", "2.5", "7FFFFFFF", "SF*", "T", "0"}),
      FeedLine({"$U", "1", "0", "R2", "x", "x", "inf", "1", "SF*", "T", "0"}),
      FeedLine({"$G", "1", "0", "R2", "7", "7FFFFFFF", "1", "1"}),
      FeedLine({"$G", "1", "0", "R2", "7", "2", "1"}),
      FeedLine({"$V"}),
      FeedLine({"$A", "N", "0", "R2", "7FFFFFFF", "", "x", "7FFFFFFF", "PITS ARE OPEN"}),
      FeedLine({"$A", "N", "0", "R2", "2", "", "x", "zz", "TEMP:1e999,nan,99:99,inf,-,\xB5 \xB5,1e308,"}),
      FeedLine({"$A"}) + "$A\xA6\xA6\xA6\xA6\xA6\xA6\r\n",
      FeedLine({"$W", "N", "0", "R2", "1", "2", "3", "4", "5", "6", "2147483647"}),
      FeedLine({"$W", "N", "0", "R2", "1", "2", "3", "4", "5", "six", "1", "SF", "1"}),
      FeedLine({"$W", "N", "0", "R2", "FFFFFFFFF", "x", "y", "z", "", "100", "2", "SF", "\xFF", "T1", "1"}),
      FeedLine({"$D", "I", "0", "R2", "text", "", "7", "7FFFFFFF", "1"}),
      FeedLine({"$D", "D", "0", "R2", "1", "", "7", "-1", "text"}),
      FeedLine({"$D", "I", "0", "R2", "1", "", "7", "FFFFFFFF", "1"}),
      FeedLine({"$I", "N", "0", "R2"}),
      FeedLine({"$I", "N", "0", "R2", "7", "7FFFFFFFFF", "text"}),
      FeedLine({"$Y", "N", "0", "R2", "7", "7FFFFFFF", "x"}),
      FeedLine({"$N", "N", "0", "R2", "\"", "\"", "\""}),
      FeedLine({"$E", "N", "0", "R2", "7", "1", "A Driver", "1", "7FFFFFFF", "GT"}),
      FeedLine({"$E", "N", "0", "R2", "7", "zz", "", "zz", "-1"}),
      FeedLine({"$R", "N", "many", "R2.I", "E", "S", "N", "R", "zz"}),
      FeedLine({"$H", "N", "0", "R2", "G", "65000000", "FFFFFFFFFFFFFFFFFF", "7FFFFFFF", "text"}),
      FeedLine(
          {"$F", "N", "zz", "R2", "Y", "", "FFFFFFFFFFFFFFFFFF", "x", "y", "z", "1", "2", "7", "3", "fast"}),
      "no dollar sign at all\r\n",
      "\xA6\xA6\xA6\xA6\xA6\xA6\xA6\xA6\r\n",
      Bytes("$\xFF\xFE\xFD\x80\x81\x00\x01\r\n"),
      Bytes("$S\xA6\x00\xA6\x00\xA6R2\xA6\xE9\xA6\xFF\xA6S2\xA6"
            "100\xA6"
            "3000\xA6"
            "4\r\n"),
      "$\"unterminated\xA6quote\r\n",
      "$$$$$$$$$$$$$$$$\r\n",
      "\r\n\r\n\r\n",
  };
  for (const QByteArray& bad : cases) {
    // Percent encoding keeps separators, NULs and high bytes readable in a failure message.
    SCOPED_TRACE(bad.toPercentEncoding().toStdString());
    // Without this, the version left by the previous case would satisfy the check even if the good
    // message were lost.
    decoder_.FeedVersion.clear();
    // Both go in as one piece, so a bad line that swallowed bytes past its own CR LF would spoil
    // the good one.
    Feed(bad + good);
    EXPECT_EQ(decoder_.FeedVersion, QByteArray("9.1"));
    EXPECT_TRUE(buffer_.isEmpty());
    EXPECT_LE(TrackData.SectionList.size(), kMaxTrackSections);
    EXPECT_LE(TrackData.TimeLines.size(), kMaxTimeLines + 16);
    // Still only car 7: no bad line may add a competitor.
    EXPECT_EQ(Competitors.size(), 1);
    EXPECT_LE(AnnouncementList.size(), kMaxAnnouncementNumber + 1);
    EXPECT_LE(Competitors.at(0).EntryFields.size(), kMaxEntryFields);
    // Laps index the list from 0, so the highest lap allowed needs one entry more than its number.
    for (const TCompetitorInfo& car : Competitors) EXPECT_LE(car.LapTimes.size(), kMaxLapNumber + 1);
  }
}

// A series or telemetry line of `count` fields all holding `fill`, with the car number in `numberField`.
QByteArray Filled(const QByteArray& tag, int count, const QByteArray& fill, int numberField = 0) {
  QList<QByteArray> fields(count, fill);
  fields[0] = tag;
  // numberField counts from 1 with the tag as field 1, so 30 sets index 29. It must not exceed
  // count; 0 leaves the fill everywhere.
  if (numberField > 0) fields[numberField - 1] = "7";
  // A count of 100000 with an empty fill gives the tag followed by 99,999 separators.
  return fields.join('\xA6') + "\r\n";
}

TEST_F(MalformedInput, HostileSeriesAndTelemetryLinesStayBounded) {
  const QByteArray good = FeedLine({"$V", "1", "0", "R2", "9", "1", "x", "1.5.3"});
  QByteArray manyPairs =
      "$M\xA6N\xA6"
      "1\xA6R2\xA6"
      "0\xA6\xA6\xA6Manufacturer Points:";
  // Adds 20,000 differently named pairs, " m0 1," to " m19999 1,", to press against
  // kMaxValuePairs.
  for (int i = 0; i < 20000; ++i) manyPairs += " m" + QByteArray::number(i) + " 1,";
  const QByteArray cases[] = {
      Filled("$Q", 60, "7FFFFFFF", 30),
      Filled("$Q", 60, "80000000", 30),
      Filled("$Q", 60, "-2147483648", 30),
      Filled("$Q", 56, "", 30) + Filled("$Q", 43, "\xFF", 30),
      Filled("$O", 60, "FFFFFFFF", 30),
      Filled("$O", 60, "99999999999", 30),
      Filled("$O", 52, "1e308", 30),
      Filled("$X", 30, "7FFFFFFF"),
      Filled("$X", 30, "-2147483648"),
      Filled("$X", 30, "G"),
      Filled("$P", 100000, ""),
      Filled("$P", 40, "99999999999999999999", 2),
      Filled("$B", 12, "1e999", 2),
      Filled("$B", 12, "nan", 2),
      manyPairs + "\r\n",
      FeedLine({"$Cordane:DRIVERID", "x", "-1", "y", "2147483647", "Bob"}),
      FeedLine({"$Cordane:DRIVERID", "x", "-1", "y", "-2147483648", "Bob"}),
      FeedLine({"$Cordane:DRIVERID", "x", "99999999999", "y", "1", "Bob"}),
  };
  for (const QByteArray& bad : cases) {
    // Only the first 60 bytes are shown, as the longest case runs to over 100,000.
    SCOPED_TRACE(bad.left(60).toPercentEncoding().toStdString());
    decoder_.FeedVersion.clear();
    Feed(bad + good);
    EXPECT_EQ(decoder_.FeedVersion, QByteArray("9.1"));
    EXPECT_TRUE(buffer_.isEmpty());
    // Across all cases together, at most one car may join car 7.
    EXPECT_LE(Competitors.size(), 2);
    EXPECT_LE(LiveRunningOrder.size(), kMaxCompetitorSlots + 1);
    EXPECT_LE(FastLapOrder.size(), kMaxCompetitorSlots + 1);
    EXPECT_LE(RollingLapAverageOrder.size(), kMaxCompetitorSlots + 1);
    EXPECT_LE(LiveSessionInfo.ValuePairs.size(), kMaxValuePairs);
    for (const TCompetitorInfo& car : Competitors) {
      EXPECT_LE(car.TeamDrivers.size(), kMaxTeamDriverIndex + 1);
      EXPECT_LE(car.QLapTimes.size(), 5);
    }
  }
}

}  // namespace
}  // namespace tarvik
