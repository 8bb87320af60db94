// The weather message: station readings, line temperatures and their average, the weather table and
// the day's weather log.
#include <QDir>
#include <QFile>

#include "feed_test_fixture.h"
#include "model/track_registry.h"
#include "platform/date_time.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// "$W" with the station values of the worked examples; `pairs` are the line readings after the count.
QByteArray Weather(const QByteArray& count, const QList<QByteArray>& pairs,
                   const QByteArray& direction = "A0", const QByteArray& timeOfDay = "15F90") {
  QByteArray line =
      FeedLine({"$W", "N", "1", "R2", timeOfDay, "4B", "1964", "BB0", "C", direction, count}).chopped(2);
  for (const QByteArray& field : pairs) line += '\xA6' + field;
  return line + "\r\n";
}

const QList<QByteArray> kTwoReadings = {"T1", "9C4", "T2", "BB8", "4E", "3C"};

class WeatherMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);  // times of day in milliseconds
    for (const char* name : {"SF", "T1", "T2"}) FindOrAddTimeLine(QString::fromLatin1(name), true);
  }
  const TTimeLine& Line(const char* name) {
    const int32_t index = FindTimeLine(QString::fromLatin1(name));
    EXPECT_GE(index, 0) << name;
    return TrackData.TimeLines.at(std::max(index, 0));
  }
};

TEST_F(WeatherMessage, StationValuesAndTheCompassPoint) {
  TSessionInfo& s = LiveSessionInfo;
  EXPECT_EQ(FeedOne(Weather("0", {"4E", "3C"})), pmWeather);
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 75);
  EXPECT_DOUBLE_EQ(s.Humidity, 65);
  EXPECT_DOUBLE_EQ(s.Pressure, 29.92);
  EXPECT_DOUBLE_EQ(s.WindSpeed, 12);
  EXPECT_EQ(s.WindDirection, QStringLiteral("SW")) << "A0 is 160: south-west";
  EXPECT_DOUBLE_EQ(s.HeatIndex, 78);
  EXPECT_DOUBLE_EQ(s.DewPoint, 60);

  struct Case {
    QByteArray field;
    const char* text;
  } cases[] = {{"0", "N"},
               {"F", "N"},
               {"10", "NNE"},
               {"80", "S"},
               {"FF", "NNW"},
               {"100", "NNW"} /* 256 keeps it */,
               {"FFFFFFFF", "NNW"} /* -1 keeps it */,
               {"", "NNW"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FeedOne(Weather("0", {}, c.field)), pmWeather) << c.field.constData();
    EXPECT_EQ(s.WindDirection, QLatin1String(c.text)) << c.field.constData();
  }
  // Empty or bad station values keep theirs, quietly.
  EXPECT_EQ(FeedOne(FeedLine({"$W", "N", "1", "R2", "0", "", "zz", " 0 ", "", "", "0", "xx", "2"})),
            pmWeather);
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 75);
  EXPECT_DOUBLE_EQ(s.Humidity, 65);
  EXPECT_DOUBLE_EQ(s.Pressure, 0) << "fields are trimmed";
  EXPECT_DOUBLE_EQ(s.HeatIndex, 78);
  EXPECT_DOUBLE_EQ(s.DewPoint, 2);
}

TEST_F(WeatherMessage, LineReadingsAndTheirAverage) {
  TSessionInfo& s = LiveSessionInfo;
  s.Metric = true;
  FeedOne(Weather("2", kTwoReadings));
  EXPECT_DOUBLE_EQ(Line("T1").TrackTemp, 25);
  EXPECT_DOUBLE_EQ(Line("T2").TrackTemp, 30);
  EXPECT_DOUBLE_EQ(s.TrackTemp, 27.5);
  EXPECT_DOUBLE_EQ(Line("T1").TrackTempTime, std::floor(Now()) + 90000 / kMillisecondsPerDay);
  EXPECT_DOUBLE_EQ(Line("SF").TrackTempTime, 0) << "no reading for SF";
  s.Metric = false;
  FeedOne(Weather("2", kTwoReadings));
  EXPECT_DOUBLE_EQ(s.TrackTemp, 81.5);

  // A count above the readings present: the average is over the readings found, 27.5 degrees.
  FeedOne(Weather("3", {"T1", "9C4", "T2", "BB8"}));
  EXPECT_DOUBLE_EQ(s.TrackTemp, 81.5);

  // A line not named this time loses its reading; an unknown line is added with distance -1.
  FeedOne(Weather("1", {"T9", "7D0", "4E", "3C"}));
  EXPECT_DOUBLE_EQ(Line("T1").TrackTemp, 0);
  EXPECT_DOUBLE_EQ(Line("T1").TrackTempTime, 0);
  EXPECT_DOUBLE_EQ(Line("T9").TrackTemp, 20);
  EXPECT_DOUBLE_EQ(Line("T9").Distance, -1);

  // No count: every reading is cleared and the session keeps its track temperature.
  FeedOne(Weather("0", {"4E", "3C"}));
  EXPECT_DOUBLE_EQ(Line("T9").TrackTemp, 0);
  EXPECT_DOUBLE_EQ(s.TrackTemp, 68);

  // No reading time: readings without a time, the note in the result text, the average all the same.
  FeedOne(Weather("2", kTwoReadings, "A0", ""));
  EXPECT_EQ(DecoderResultText, QStringLiteral("Error processing Timestamp"));
  EXPECT_DOUBLE_EQ(Line("T2").TrackTemp, 30);
  EXPECT_DOUBLE_EQ(Line("T2").TrackTempTime, 0);
  EXPECT_DOUBLE_EQ(s.TrackTemp, 81.5);

  // While messages are suppressed nothing changes.
  SuppressMessages = true;
  EXPECT_EQ(FeedOne(Weather("0", {"4E", "3C"}, "0")), pmHandled);
  EXPECT_DOUBLE_EQ(Line("T2").TrackTemp, 30);
}

TEST_F(WeatherMessage, BadDirectionsAndReadingsFailTheMessageAndCountsAreBounded) {
  TSessionInfo& s = LiveSessionInfo;
  EXPECT_EQ(FeedOne(Weather("0", {}, "NW")), pmNoMessage);
  EXPECT_DOUBLE_EQ(s.AmbientTemp, 75) << "the values before the direction stay";
  EXPECT_EQ(FeedOne(Weather("2", {"T1", "9C4", "T2", "hot"})), pmNoMessage);
  EXPECT_DOUBLE_EQ(Line("T1").TrackTemp, 25) << "the readings before the bad one stay";
  EXPECT_DOUBLE_EQ(s.TrackTemp, 0) << "no average from a failed message";

  // A huge count reads only the pairs the message has; hostile names add no more lines than a track
  // can have.
  QList<QByteArray> many;
  for (int i = 0; i < 2000; ++i) many << "X" + QByteArray::number(i) << "9C4";
  EXPECT_EQ(FeedOne(Weather("2147483647", many)), pmWeather);
  EXPECT_LE(TrackData.TimeLines.size(), 512);
  EXPECT_GT(decoder_.ErrorCount, 0);
  EXPECT_DOUBLE_EQ(s.TrackTemp, 77) << "25 degrees over every reading found";
  for (const QByteArray& count : {QByteArray("-5"), QByteArray("1e9"), QByteArray("zz")}) {
    EXPECT_EQ(FeedOne(Weather(count, kTwoReadings)), pmWeather) << count.constData();
    EXPECT_DOUBLE_EQ(Line("T1").TrackTemp, 0) << "no count, no reading";
  }
}

TEST_F(WeatherMessage, EachMessageAddsAWeatherRowAndALogRow) {
  // Fixed-point texts use the program's separator; a point keeps the log's commas countable.
  SetDecimalSeparator(u'.');
  OpenDatabase();
  LogPath = dir_.filePath(QStringLiteral("logs/"));
  ASSERT_TRUE(QDir().mkpath(LogPath));
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.ElapsedTime = 321;
  LiveSessionInfo.TOD = 45000.5;
  FeedOne(Weather("2", kTwoReadings));
  FeedOne(Weather("2", kTwoReadings));
  EXPECT_EQ(WeatherDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Weather")).toInt(), 2);
  Query row(WeatherDatabase);
  row.SetSql(QStringLiteral("SELECT * FROM Weather"));
  row.Open();
  EXPECT_EQ(row.Field(QStringLiteral("TrackStatus")).toString(), QStringLiteral("G"));
  EXPECT_DOUBLE_EQ(row.Field(QStringLiteral("TOD")).toDouble(), 45000.5);
  EXPECT_EQ(row.Field(QStringLiteral("ElapsedTime")).toInt(), 321);
  EXPECT_DOUBLE_EQ(row.Field(QStringLiteral("TrackTemp")).toDouble(), 81.5);
  EXPECT_DOUBLE_EQ(row.Field(QStringLiteral("Humidity")).toDouble(), 65);
  EXPECT_EQ(row.Field(QStringLiteral("WindDirection")).toString(), QStringLiteral("SW"));

  QFile log(WeatherLogName);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << WeatherLogName.toStdString();
  const QList<QByteArray> lines = log.readAll().split('\n');
  ASSERT_EQ(lines.size(), 4) << "a banner, two rows and the end of the last line";
  EXPECT_TRUE(lines[0].startsWith("*** Weather Log generated by "));
  EXPECT_EQ(lines[1].count(','), 11) << lines[1].constData();
  EXPECT_TRUE(
      lines[1].contains(",77.0\xC2\xB0"
                        "F,86.0\xC2\xB0"
                        "F,60\xC2\xB0"
                        "F,78\xC2\xB0"
                        "F,"))
      << lines[1].constData();
  ResetDecimalSeparator();
}

}  // namespace
}  // namespace tarvik
