/*
 * Checks the lap chart, the global LapPositions with one row for each lap and the cars by place
 * within it. BuildLapPositions() orders a lap by the cars' elapsed times and writes each car's
 * rank back, or rebuilds every lap when given -1. UpdateLapChartData() decides whether a chart
 * applies at all, then either rebuilds this way or places the cars by the ranks already stored in
 * their laps. The fixture's cars are chosen so that the order changes between lap 1 and lap 2.
 */
#include "model/lap_chart.h"

#include <QStringList>

#include "model/model_globals.h"
#include "model_fixture.h"

namespace tarvik {
namespace {

// Car "A" laps in 100 s, "B" runs 99 s and 102 s, "C" has one lap, "D" none.
class LapChart : public ModelTest {
 protected:
  // Elapsed times at the end of lap 1 are B 99000, A 100000 and C 105000. After lap 2 A has 200000
  // and B 201000, so A takes the lead although B won lap 1.
  void SetUp() override {
    ModelTest::SetUp();
    a_ = AddCar(QStringLiteral("A"));
    b_ = AddCar(QStringLiteral("B"));
    c_ = AddCar(QStringLiteral("C"));
    d_ = AddCar(QStringLiteral("D"));
    RunLaps(a_, {100000, 100000});
    RunLaps(b_, {99000, 102000});
    RunLaps(c_, {105000}, 0, QStringLiteral("Y"));
    // A mark on one lap, used to show that the value is carried into the chart row.
    Competitors[a_].LapTimes[2].LapChartValue = 42;
  }

  // The car numbers of a lap in order of place. Entry 0 of a row is not a place and is skipped; a
  // place without a car gives an empty text, so four cars always give four entries here.
  static QStringList Row(int32_t lap) {
    QStringList numbers;
    const QList<TLapInfo>& row = LapPositions.at(lap);
    for (qsizetype place = 1; place < row.size(); ++place) numbers.append(row.at(place).Number);
    return numbers;
  }
  static int32_t RankAt(int32_t slot, int32_t lap) { return Competitors.at(slot).LapTimes.at(lap).Rank; }

  int32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_F(LapChart, RowsOrderTheCarsByElapsedTimeAtTheEndOfTheLap) {
  BuildLapPositions(1);
  BuildLapPositions(2);
  BuildLapPositions(3);  // no car has lap 3

  // Laps 1 to 3 plus the unused row 0. Lap 3 gets a row even though it holds no car.
  ASSERT_EQ(LapPositions.size(), 4);
  EXPECT_EQ(Row(1), (QStringList{"B", "A", "C", ""}));
  EXPECT_EQ(Row(2), (QStringList{"A", "B", "", ""}));
  EXPECT_EQ(Row(3), (QStringList{"", "", "", ""}));
  EXPECT_EQ(RankAt(b_, 1), 1);
  EXPECT_EQ(RankAt(a_, 1), 2);
  EXPECT_EQ(RankAt(c_, 1), 3);
  EXPECT_EQ(RankAt(a_, 2), 1);
  EXPECT_EQ(RankAt(b_, 2), 2);
  const TLapInfo& third = LapPositions.at(1).at(3);
  EXPECT_EQ(third.TrackStatus, QStringLiteral("Y"));
  EXPECT_EQ(third.LapStatus, QStringLiteral("T"));
  EXPECT_EQ(third.ElapsedTime, 105000);
  EXPECT_EQ(LapPositions.at(2).at(1).ChartValue, 42);
  EXPECT_EQ(LapPositions.at(3).at(1).ElapsedTime, 0);
}

TEST_F(LapChart, RebuildingEveryLapMatchesLapByLap) {
  // With -1 the laps to rebuild come from the size of LapPositions, so it is sized first: 3 rows
  // give laps 1 and 2.
  LapPositions.resize(3);
  BuildLapPositions(-1);
  EXPECT_TRUE(LapPositions.at(0).isEmpty());  // lap 0 is not a lap of the chart
  EXPECT_EQ(Row(1), (QStringList{"B", "A", "C", ""}));
  EXPECT_EQ(Row(2), (QStringList{"A", "B", "", ""}));
}

TEST_F(LapChart, ChartDataOnlyForARaceWithALeader) {
  struct Case {
    const char* name;
    const char* runType;
    bool cars;
    TArrayOfScoreboard order;
  };
  // Each row breaks just one condition: the run type, the leader's entry or the cars. In the last
  // one the order still names slot 0 of an empty car list, which must not be looked up.
  const Case cases[] = {
      {"practice", "P", true, {kEmptyOrderEntry, {0, 2}}},
      {"no leader", "R", true, {kEmptyOrderEntry}},
      {"no cars", "R", false, {kEmptyOrderEntry, {0, 2}}},
  };
  for (const Case& c : cases) {
    LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
    if (!c.cars) Competitors.clear();
    LiveRunningOrder = c.order;
    LapPositions.clear();
    UpdateLapChartData(true);
    EXPECT_TRUE(LapPositions.isEmpty()) << c.name;
  }
}

TEST_F(LapChart, ChartDataFromStoredPositionsFillsLeaderLaps) {
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveRunningOrder = {kEmptyOrderEntry, {a_, 2}};
  // Positions as the feed gave them: on lap 1 "C" was second, ahead of "A".
  Competitors[b_].LapTimes[1].Rank = 1;
  // C's rank goes against its elapsed time (105000 against A's 100000), so the result shows which
  // of the two sources was used.
  Competitors[c_].LapTimes[1].Rank = 2;
  Competitors[a_].LapTimes[1].Rank = 3;
  Competitors[a_].LapTimes[2].Rank = 1;
  Competitors[b_].LapTimes[2].Rank = 2;
  TLapTimes known;
  known.LapTime = 12345;
  LeaderLaps = {TLapTimes{}, TLapTimes{}, known};  // long enough already; lap 1 still unfilled

  UpdateLapChartData(false);

  ASSERT_EQ(LapPositions.size(), 3);  // the leader's two laps plus lap 0
  EXPECT_EQ(Row(1), (QStringList{"B", "C", "A", ""}));
  EXPECT_EQ(Row(2), (QStringList{"A", "B", "", ""}));
  // The time comes from the car ranked first on that lap, B with 99000, and not from A, which
  // leads the race.
  EXPECT_EQ(LeaderLaps.at(1).LapTime, 99000);
  // A leader lap that already has a time is kept: A's 100000 does not replace 12345.
  EXPECT_EQ(LeaderLaps.at(2).LapTime, 12345);

  // A rebuild orders by elapsed time and overwrites the stored positions.
  UpdateLapChartData(true);
  EXPECT_EQ(Row(1), (QStringList{"B", "A", "C", ""}));
  EXPECT_EQ(RankAt(c_, 1), 3);
}

TEST_F(LapChart, PlacesAfterTheLastStoredPositionAreCleared) {
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TotalLaps = 1;
  LiveRunningOrder = {kEmptyOrderEntry, {b_, 1}};
  LapPositions.resize(2);
  // Four cars plus the unused entry 0. The old data at place 3 must go, since only two cars get a
  // stored rank for this lap.
  LapPositions[1].resize(5);
  LapPositions[1][3].Number = QStringLiteral("old");
  LapPositions[1][3].TOD = 77;
  LapPositions[1][3].ElapsedTime = 5;
  Competitors[b_].LapTimes[1].Rank = 1;
  Competitors[a_].LapTimes[1].Rank = 2;

  UpdateLapChartData(false);

  // C did run lap 1 but has no stored rank here, so it takes no place.
  EXPECT_EQ(Row(1), (QStringList{"B", "A", "", ""}));
  EXPECT_EQ(LapPositions.at(1).at(3).TOD, 0);
  EXPECT_EQ(LapPositions.at(1).at(3).ElapsedTime, 0);
}

}  // namespace
}  // namespace tarvik
