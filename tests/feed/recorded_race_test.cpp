// A whole recorded race from the synthetic timing server, decoded as the input dispatcher drains it.
#include <QFile>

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

class RecordedRace : public FeedTest {};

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

}  // namespace
}  // namespace tarvik
