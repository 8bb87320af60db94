// Broken feed lines: each is rejected or handled without harm, and the good message after it decodes.
#include "feed/feed_limits.h"
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

// Every byte of a literal, NULs included.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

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

TEST_F(MalformedInput, EveryBadLineLeavesTheNextMessageDecodable) {
  const QByteArray good = FeedLine({"$V", "1", "0", "R2", "9", "1", "x", "1.5.3"});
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
      "no dollar sign at all\r\n",
      "\xA6\xA6\xA6\xA6\xA6\xA6\xA6\xA6\r\n",
      Bytes("$\xFF\xFE\xFD\x80\x81\x00\x01\r\n"),
      Bytes("$S\xA6\x00\xA6\x00\xA6R2\xA6\xE9\xA6\xFF\xA6S2\xA6" "100\xA6" "3000\xA6" "4\r\n"),
      "$\"unterminated\xA6quote\r\n",
      "$$$$$$$$$$$$$$$$\r\n",
      "\r\n\r\n\r\n",
  };
  for (const QByteArray& bad : cases) {
    SCOPED_TRACE(bad.toPercentEncoding().toStdString());
    decoder_.FeedVersion.clear();
    Feed(bad + good);
    EXPECT_EQ(decoder_.FeedVersion, QByteArray("9.1"));
    EXPECT_TRUE(buffer_.isEmpty());
    EXPECT_LE(TrackData.SectionList.size(), kMaxTrackSections);
    EXPECT_LE(TrackData.TimeLines.size(), kMaxTimeLines + 16);
    EXPECT_EQ(Competitors.size(), 1);
    for (const TCompetitorInfo& car : Competitors) EXPECT_LE(car.LapTimes.size(), kMaxLapNumber + 1);
  }
}

}  // namespace
}  // namespace tarvik
