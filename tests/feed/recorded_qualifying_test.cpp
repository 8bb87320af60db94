// A recorded qualifying session with telemetry from the synthetic timing server, decoded as the input
// dispatcher drains it: the series' standings, heartbeats and texts and the cars' telemetry arrive
// between the laps and crossings.
#include <QFile>
#include <algorithm>

#include "common/rounding.h"
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

class RecordedQualifying : public FeedTest {};

TEST_F(RecordedQualifying, StandingsTelemetryAndSeriesTextsReachTheModelAndRows) {
  OpenDatabase();
  QFile file(QStringLiteral(TARVIK_TEST_DATA "/feedsim/qualifying_oval_3cars_5laps_seed7.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray session = file.readAll();
  // Pieces of 500 bytes cut messages anywhere, so the decoder has to keep an unfinished tail until
  // the next piece completes it.
  for (qsizetype at = 0; at < session.size(); at += 500) Feed(session.mid(at, 500));
  EXPECT_TRUE(buffer_.isEmpty());
  EXPECT_EQ(decoder_.ErrorCount, 0);
  EXPECT_EQ(decoder_.SeriesVersion, QByteArray("1.5.3"));
  EXPECT_TRUE(decoder_.SeriesHeartbeatSeen);

  ASSERT_EQ(Competitors.size(), 3);
  QList<int64_t> bestLaps;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) bestLaps.append(car.FastTime);
  std::sort(bestLaps.begin(), bestLaps.end());
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    SCOPED_TRACE(car.Number.toStdString());
    // The expected rank is the place of the car's best lap among the sorted ones, the fastest
    // being 1. Two equal best laps would share a rank, so the recording must not hold any.
    EXPECT_EQ(car.QRank, bestLaps.indexOf(car.FastTime) + 1);
    EXPECT_EQ(FastLapOrder.at(car.QRank).Slot, FindCompetitor(car.Number));
    EXPECT_EQ(car.QLaps, 5);
    ASSERT_EQ(car.QLapTimes.size(), 5);
    int64_t timed = 0;
    // Lap 0 is the warm-up and does not count towards the qualifying time.
    for (int lap = 1; lap <= 4; ++lap) timed += car.QLapTimes[lap].LapTime;
    EXPECT_EQ(car.QTime, timed);
    EXPECT_EQ(car.QStatus, QStringLiteral("Four Lap"));
    // The row is found by code 204, the number behind "Four Lap", so a row with another status
    // fails as well.
    const QVariant rowTime = SessionDatabase.QueryValue(
        QStringLiteral("SELECT QTime FROM Session WHERE Number=?1 AND QStatus=204"), {car.Number});
    EXPECT_EQ(rowTime.toLongLong(), car.QTime);

    const TTelemetryData& telemetry = car.Telemetry;
    EXPECT_GT(telemetry.TelemetryTime, 0);
    EXPECT_TRUE(telemetry.TireText.startsWith(QStringLiteral("PX")));
    EXPECT_EQ(car.PushToPass, RoundToInt(telemetry.P2PRemaining));
    EXPECT_GT(telemetry.Biometric1, 100);
    // The value rises by 0.1 with the slot, from 34.5 for slot 0 to 34.7 for slot 2, so telemetry
    // given to the wrong car is noticed.
    EXPECT_DOUBLE_EQ(telemetry.Biometric4, 34.5 + 0.1 * FindCompetitor(car.Number));
  }
  // This is the session's value set through the status code, not the cars' own lap count of 5.
  EXPECT_EQ(LiveSessionInfo.QLaps, 2);
  const QList<TValuePair>& points = LiveSessionInfo.ValuePairs;
  ASSERT_EQ(points.size(), 3);
  EXPECT_EQ(points[1].Name, QStringLiteral("Haruda"));
  EXPECT_EQ(points[1].Value.toString(), QStringLiteral("95"));
}

}  // namespace
}  // namespace tarvik
