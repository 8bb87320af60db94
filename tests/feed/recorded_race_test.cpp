// A whole recorded race from the synthetic timing server, decoded as the input dispatcher drains it.
#include <QDir>
#include <QFile>
#include <QSet>

#include "feed_simulator.h"
#include "feed_test_fixture.h"
#include "model/section_rules.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

QByteArray RecordedRaceFeed() {
  QFile file(QStringLiteral(TARVIK_TEST_DATA "/feedsim/oval_3cars_8laps_seed6.log"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// The options the recorded race was made with (see the feed simulator's tests).
FeedSimOptions RecordedRaceOptions() {
  FeedSimOptions options;
  options.seed = 6;
  options.cars = 3;
  options.laps = 8;
  options.track = TrackKind::Oval;
  options.splits = 6;
  options.startTime = 1700000000;
  return options;
}

class RecordedRace : public FeedTest {
 protected:
  // Decodes the lines one at a time; every message must be one this build understands.
  void DecodeLines(const QList<QByteArray>& lines) {
    for (const QByteArray& line : lines) {
      buffer_ += line;
      while (buffer_.size() > 4) {
        const qsizetype before = buffer_.size();
        if (decoder_.ProcessMessage(buffer_) == pmNoMessage && buffer_.size() == before) break;
        EXPECT_FALSE(DecoderResultText.contains(QLatin1String(" Invalid Message:")))
            << DecoderResultText.toStdString();
      }
    }
  }
  static QList<QByteArray> LinesOf(const FeedSimSession& session) {
    QList<QByteArray> lines;
    for (const FeedSimEvent& event : session.events) lines.append(event.line);
    return lines;
  }
  QVariant Value(const QString& sql) { return SessionDatabase.QueryValue(sql); }
};

TEST_F(RecordedRace, LapsAreCountedAtTheStartupControlLine) {
  OpenDatabase();
  // The feed arrives in uneven pieces, cut anywhere, as the input thread appends them.
  const QByteArray race = RecordedRaceFeed();
  for (qsizetype at = 0; at < race.size(); at += 777) Feed(race.mid(at, 777));
  EXPECT_TRUE(buffer_.isEmpty());
  EXPECT_EQ(TrackData.ControlLine, QStringLiteral("SF"));
  EXPECT_EQ(TrackData.TrackName, QStringLiteral("Eastvale Motor Speedway"));
  ASSERT_EQ(Competitors.size(), 3);
  for (const TCompetitorInfo& car : Competitors) {
    SCOPED_TRACE(car.Number.toStdString());
    EXPECT_EQ(car.Laps, 8);
    EXPECT_GT(car.FastTime, 0);
  }
  EXPECT_EQ(decoder_.ErrorCount, 0);
  EXPECT_GT(SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SectionLog")).toInt(), 150);

  // The pit stop time of car 85 in lap 5 (0x354 tenths) sits in the stop-time section, and no line
  // crossing gave that section a time anywhere else.
  const int32_t stopTime = FindSection(StopTimeSectionName());
  ASSERT_GE(stopTime, 0);
  for (const TCompetitorInfo& car : Competitors) {
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      const QList<TSectionTimes>& sections = car.LapTimes.at(lap).Sections;
      const int32_t time = stopTime < sections.size() ? sections.at(stopTime).SectionTime : 0;
      const bool stop = car.Number == QStringLiteral("85") && lap == 5;
      EXPECT_EQ(time, stop ? 85200 : 0) << car.Number.toStdString() << " lap " << lap;
    }
  }
}

TEST_F(RecordedRace, EveryPrefixOfTheRaceDecodesWithoutHarm) {
  // Cut the race after every line in turn and append a broken tail: the decoder must take what is
  // complete, keep the rest, and go on with the real continuation.
  const QByteArray race = RecordedRaceFeed();
  const QByteArray tails[] = {"$", "$L\xA6", "\xA6\xA6\r",
                              "$C\xA6N\xA6"
                              "7FFFFFFF",
                              "\xFF\xFE\x80"};
  qsizetype cut = 0;
  int round = 0;
  while ((cut = race.indexOf("\r\n", cut)) >= 0 && round < 40) {
    cut += 2;
    buffer_.clear();
    Feed(race.left(cut) + tails[round % 5]);
    ++round;
    cut = race.indexOf("\r\n", cut + 2000);
    if (cut < 0) break;
  }
  EXPECT_GT(round, 10);
}

TEST_F(RecordedRace, EveryMessageIsUnderstoodAndTheRaceEndsInTheSimulatorsStandings) {
  OpenDatabase();
  LogPath = dir_.filePath(QStringLiteral("logs/"));
  ASSERT_TRUE(QDir().mkpath(LogPath));
  const QList<QByteArray> lines = RecordedRaceFeed().split('\n');
  QSet<QByteArray> tags;
  for (const QByteArray& line : lines) tags.insert(line.left(2));
  for (const char* tag : {"$A", "$D", "$E", "$F", "$H", "$I", "$N", "$R", "$W", "$Y"})
    EXPECT_TRUE(tags.contains(tag)) << tag << " is part of the recorded race";
  QList<QByteArray> withEnds;
  for (const QByteArray& line : lines)
    if (!line.isEmpty()) withEnds.append(line + '\n');
  DecodeLines(withEnds);
  EXPECT_EQ(decoder_.ErrorCount, 0);

  const FeedSimSession race = FeedSimulator(RecordedRaceOptions()).Generate();
  ASSERT_EQ(LiveRunningOrder.size(), race.standings.size() + 1);
  for (const FeedSimStanding& standing : race.standings) {
    SCOPED_TRACE(standing.number.constData());
    const int32_t slot = LiveRunningOrder.at(standing.position).Slot;
    ASSERT_GE(slot, 0);
    const TCompetitorInfo& car = Competitors.at(slot);
    EXPECT_EQ(car.Number, QString::fromLatin1(standing.number));
    EXPECT_EQ(car.Laps, standing.laps);
    EXPECT_EQ(car.FastTime, standing.bestLapTime);
    EXPECT_EQ(car.ElapsedTime, standing.totalTime);
    EXPECT_GT(car.YPosition, 0) << "a projected position came with every lap";
  }

  // Race control: the pit lane announcement, the weather report and readings, withdrawn in-laps.
  ASSERT_GE(AnnouncementList.size(), 3);
  EXPECT_TRUE(AnnouncementList.at(2).RawText.startsWith(QLatin1String("TEMP:")));
  EXPECT_TRUE(AnnouncementList.at(1).RawText.isEmpty()) << "withdrawn at the chequered flag";
  EXPECT_GT(LiveSessionInfo.TrackTemp, 0);
  EXPECT_GT(LiveSessionInfo.Humidity, 0);
  EXPECT_FALSE(LiveSessionInfo.WindDirection.isEmpty());
  EXPECT_GT(WeatherDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Weather")).toInt(), 0);
  const int withdrawn =
      Value(QStringLiteral("SELECT COUNT(*) FROM SessionLog WHERE Status='DELETED'")).toInt();
  EXPECT_GT(withdrawn, 0);
  int invalidated = 0;
  for (const TCompetitorInfo& car : Competitors)
    for (const TLapTimes& lap : car.LapTimes) invalidated += lap.LapStatus == QLatin1String("Invalidated");
  EXPECT_EQ(invalidated, withdrawn);
}

// Timing systems that count times of day from the session start: the start time learned is 0, and the
// section rows carry the same elapsed times as a session that started at any other time of day.
TEST_F(RecordedRace, ASessionStartingAtTimeOfDayZeroKeepsItsElapsedTimes) {
  const auto sectionElapsedTimes = [this](int64_t startTime) {
    FeedSimOptions options = RecordedRaceOptions();
    options.startTime = startTime;
    ResetModelGlobals();
    decoder_.LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
    OpenDatabase();
    DecodeLines(LinesOf(FeedSimulator(options).Generate()));
    EXPECT_TRUE(LiveSessionInfo.StartTimeKnown);
    QList<QVariant> times;
    Query rows(SessionDatabase);
    rows.SetSql(QStringLiteral("SELECT ElapsedTime FROM SectionLog ORDER BY IDX"));
    for (rows.Open(); !rows.Eof(); rows.Next()) times.append(rows.Field(0));
    CloseSessionDatabase();
    return times;
  };
  const QList<QVariant> midnight = sectionElapsedTimes(0);
  EXPECT_EQ(LiveSessionInfo.StartTime, 0);
  const QList<QVariant> afternoon = sectionElapsedTimes(1700000000);
  EXPECT_NE(LiveSessionInfo.StartTime, 0);
  ASSERT_GT(midnight.size(), 150);
  EXPECT_EQ(midnight, afternoon);
  const qsizetype known =
      std::count_if(midnight.begin(), midnight.end(), [](const QVariant& v) { return !v.isNull(); });
  EXPECT_GT(known, midnight.size() * 9 / 10);
}

}  // namespace
}  // namespace tarvik
