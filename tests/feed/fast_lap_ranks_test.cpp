// The fast-lap ranks the model stores (each car's place by its best lap: the fast-lap order and the
// rank its best lap record carries, which the rankings and the best lap analysis show) follow every
// lap that changes a car's best, whatever the number of messages decoded in one go: after each drain
// they equal a ranking of the best valid lap times the session file holds.
#include <gtest/gtest.h>

#include "feed_simulator.h"
#include "feed_test_fixture.h"
#include "session_log_best_laps.h"

namespace tarvik {
namespace {

class FastLapRanksTest : public FeedTest, public testing::WithParamInterface<int> {};

TEST_P(FastLapRanksTest, FollowEveryNewBestLapAtEveryDrain) {
  OpenDatabase();
  FeedSimOptions options;
  options.seed = 11;
  options.cars = 30;
  options.laps = 12;
  QList<QByteArray> lines;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) lines.append(event.line);

  const int drainLines = GetParam();
  int drains = 0;
  for (qsizetype from = 0; from < lines.size(); from += drainLines) {
    // One transaction per drain, as the dispatcher writes.
    SessionDatabase.Begin();
    Feed(lines.mid(from, drainLines).join());
    SessionDatabase.Commit();
    const QMap<QString, int64_t> best = BestLapsFromSessionLog();
    if (best.isEmpty()) continue;
    ++drains;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) {
      if (!best.contains(car.Number)) continue;
      const auto [first, last] = PlacesOfBestLap(best, best.value(car.Number));
      SCOPED_TRACE("car " + car.Number.toStdString() + " after line " + std::to_string(from + drainLines));
      for (const int32_t rank : {car.OverallRank, car.FastLapData.Rank}) {
        ASSERT_GE(rank, first);
        ASSERT_LE(rank, last);
      }
    }
  }
  EXPECT_GT(drains, 0);
}

// One message per drain, a burst of a few crossings, and a whole stretch of laps at once.
INSTANTIATE_TEST_SUITE_P(DrainSizes, FastLapRanksTest, testing::Values(1, 17, 400));

}  // namespace
}  // namespace tarvik
