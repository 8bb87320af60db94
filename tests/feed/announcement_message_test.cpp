// The announcement message: the numbered list, the shown line, the pit lane state and weather reports.
#include <QLocale>

#include "feed_test_fixture.h"
#include "platform/date_time.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// 2023-11-14 22:13:20 UTC, seconds since 1970.
constexpr char kTime[] = "6553F100";

QByteArray Announcement(const QByteArray& number, const QByteArray& text, const QByteArray& action = "N",
                        const QByteArray& deleted = "", const QByteArray& time = kTime) {
  return FeedLine({"$A", action, "0", "R2", number, deleted, "second text", time, text});
}

class AnnouncementMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // A locale whose long time format is "HH:mm:ss" and whose decimal separator is a comma: feed
    // numbers must not depend on it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetDecimalSeparator(u',');
  }
  void TearDown() override {
    ResetDecimalSeparator();
    QLocale::setDefault(QLocale::system());
    FeedTest::TearDown();
  }
};

TEST_F(AnnouncementMessage, TheListKeepsEachNumberAndShowsNewTextsOnce) {
  EXPECT_EQ(FeedOne(Announcement("A", "Debris in turn 4")), pmMessageText);
  EXPECT_EQ(DecoderResultText, QStringLiteral("[10]22:13:20-> Debris in turn 4"));
  ASSERT_EQ(AnnouncementList.size(), 11) << "announcement 10 first: entries 0 to 9 stay empty";
  EXPECT_TRUE(AnnouncementList.at(3).RawText.isEmpty());
  const TAnnouncements& ten = AnnouncementList.at(10);
  EXPECT_EQ(ten.RawText, QStringLiteral("Debris in turn 4"));
  EXPECT_EQ(ten.Text, QStringLiteral("second text"));
  EXPECT_DOUBLE_EQ(ten.Time, 0x6553F100 / 86400.0 + 25569);

  FeedOne(Announcement("3", "Car 7 to the pits"));
  EXPECT_FALSE(DecoderResultText.isEmpty());
  EXPECT_EQ(FeedOne(Announcement("3", "Car 7 to the pits")), pmMessageText);
  EXPECT_TRUE(DecoderResultText.isEmpty()) << "a repeated announcement is not shown again";

  // A deletion keeps the entry and empties its raw text, so the same text is shown again later.
  FeedOne(Announcement("3", "Car 7 to the pits", "N", "D"));
  EXPECT_EQ(DecoderResultText, QStringLiteral("[3]22:13:20-> DELETE Car 7 to the pits"));
  EXPECT_TRUE(AnnouncementList.at(3).RawText.isEmpty());
  EXPECT_EQ(AnnouncementList.at(3).Text, QStringLiteral("second text"));
  FeedOne(Announcement("3", "Car 7 to the pits"));
  EXPECT_EQ(DecoderResultText, QStringLiteral("[3]22:13:20-> Car 7 to the pits"));
  EXPECT_EQ(decoder_.ErrorCount, 0);
}

TEST_F(AnnouncementMessage, PitTextsSetThePitLaneStateForNewAndUpdatedAnnouncements) {
  struct Case {
    QByteArray action;
    QByteArray text;
    char16_t state;  // afterwards, starting from 'U'
  } cases[] = {
      {"N", "Pits Are Open for all cars", u'O'},
      {"U", "PITS ARE CLOSED", u'C'},
      {"D", "pits are open", u'U'},  // another action leaves the state
      {"N", "PITS ARE CLOSED, PITS ARE OPEN", u'O'},
      {"N", "Green flag", u'U'},
  };
  for (const Case& c : cases) {
    LiveSessionInfo.TrackState = u'U';
    EXPECT_EQ(FeedOne(Announcement("1", c.text, c.action)), pmMessageText);
    EXPECT_EQ(LiveSessionInfo.TrackState, QChar(c.state)) << c.text.constData();
  }
}

TEST_F(AnnouncementMessage, WeatherReportsAreReadWithAPointWhateverTheLocale) {
  TSessionInfo& s = LiveSessionInfo;
  FeedOne(Announcement("2", "TEMP:72.5,95.1,14:05:30,45,29.92,5 NNW,50.1,74.0"));
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 72.5);
  EXPECT_DOUBLE_EQ(s.TrackTemp, 95.1);
  EXPECT_DOUBLE_EQ(s.WeatherTime, std::floor(Now()) + EncodeTime(14, 5, 30, 0));
  EXPECT_DOUBLE_EQ(s.Humidity, 0.45);
  EXPECT_DOUBLE_EQ(s.Pressure, 29.92);
  EXPECT_DOUBLE_EQ(s.WindSpeed, 5);
  EXPECT_EQ(s.WindDirection, QStringLiteral("NNW"));
  EXPECT_DOUBLE_EQ(s.DewPoint, 50.1);
  EXPECT_DOUBLE_EQ(s.HeatIndex, 74.0);
  EXPECT_EQ(DecimalSeparator(), u',') << "the program's decimal separator is left alone";

  // The same report again is ignored.
  s.AmbientTemp = 0;
  FeedOne(Announcement("2", "TEMP:72.5,95.1,14:05:30,45,29.92,5 NNW,50.1,74.0"));
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 0);

  // A blank after the comma empties the wind speed part: the direction takes the text to the comma.
  FeedOne(Announcement("2", "TEMP:70,90,,0.5,30.01, 7 SE,48,71"));
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 70);
  EXPECT_DOUBLE_EQ(s.Humidity, 0.5) << "a fraction stays";
  EXPECT_DOUBLE_EQ(s.WindSpeed, 5);
  EXPECT_EQ(s.WindDirection, QStringLiteral("7 SE"));
  EXPECT_DOUBLE_EQ(s.HeatIndex, 71);

  // A part that is no number ends the reading; what came before stays.
  FeedOne(Announcement("2", "TEMP:66,8O,1:00,50"));
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 66);
  EXPECT_DOUBLE_EQ(s.TrackTemp, 90);
  FeedOne(Announcement("2", "TEMP:67,91,25:61,50"));
  EXPECT_DOUBLE_EQ(s.TrackTemp, 91);
  EXPECT_DOUBLE_EQ(s.Humidity, 0.5) << "a time that is none ends the reading";
}

TEST_F(AnnouncementMessage, BadNumbersAreCountedAndLeaveTheListAlone) {
  const QByteArray numbers[] = {"7FFFFFFF", "FFFFFFFF", "-1", "zz", "", "123456789"};
  for (const QByteArray& number : numbers) {
    SCOPED_TRACE(number.constData());
    const int32_t errors = decoder_.ErrorCount;
    LiveSessionInfo.TrackState = u'U';
    EXPECT_EQ(FeedOne(Announcement(number, "PITS ARE OPEN")), pmMessageText);
    EXPECT_EQ(decoder_.ErrorCount, errors + 1);
    EXPECT_TRUE(AnnouncementList.isEmpty());
    EXPECT_EQ(LiveSessionInfo.TrackState, u'O') << "the pit lane state does not need a number";
  }
  // A time that is no number is counted; the entry keeps the time it had.
  FeedOne(Announcement("1", "first"));
  FeedOne(Announcement("1", "second", "N", "", "noon"));
  EXPECT_DOUBLE_EQ(AnnouncementList.at(0).Time, 0);
  EXPECT_DOUBLE_EQ(AnnouncementList.at(1).Time, 0x6553F100 / 86400.0 + 25569);
  EXPECT_EQ(AnnouncementList.at(1).RawText, QStringLiteral("second"));
  // Missing fields: an empty text under number 0.
  EXPECT_EQ(FeedOne(FeedLine({"$A", "N", "0", "R2", "0"})), pmMessageText);
  EXPECT_EQ(AnnouncementList.at(0).RawText, QString());
}

}  // namespace
}  // namespace tarvik
