// "Average Laptimes": stint averages and the averages of the fastest laps on hand-made laps, and the
// per-driver running averages from a decoded race's database.
#include <QMap>

#include "graph_race_fixture.h"
#include "model/lap_sorts.h"

namespace tarvik {
namespace {

using AverageLapChartTest = GraphRaceTest;

// The lap with the stop still counts in the stint it ends: (100 + 102 + 104 + 130) / 4 is 109. Lap
// 5, the first after the stop, shows its own 101 but is left out of what follows, so lap 6 starts
// again at 99 and lap 7 is (99 + 100) / 2.
TEST_F(AverageLapChartTest, StintAveragesRestartAfterEachPitStop) {
  StartHandRace();
  HandCar("3", {{100}, {102}, {104}, {130, "G", "P"}, {101}, {99}, {100}});
  GraphAnalysis graph = GraphOf("mnuAverageLaptimes", {"3"});
  const QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), 1);
  EXPECT_EQ(PointsOf(series.at(0)),
            QList<QPointF>({{1, 100}, {2, 101}, {3, 102}, {4, 109}, {5, 101}, {6, 99}, {7, 99.5}}));
  EXPECT_EQ(graph.Chart.Title, "Average Lap Times (s)");
  EXPECT_EQ(graph.Chart.BottomAxis.Title, "Lap");
}

// Taken fastest first, the laps are 98, 99, 100 and 101, so the third point is 297 / 3 = 99. X is
// the number of laps averaged, not a lap number.
TEST_F(AverageLapChartTest, SortedAveragesStartAtTheFastestLap) {
  StartHandRace();
  TCompetitorInfo& car = HandCar("3", {{100}, {98}, {101}, {99}});
  SortCarLaps(car);
  GraphAnalysis graph = GraphOf("mnuAverageLaptimes", {"3"});
  graph.Options.Check(QStringLiteral("mnuSortByLapTimes"));
  const QList<ChartSeries> series = Refreshed(graph);
  EXPECT_EQ(PointsOf(series.at(0)), QList<QPointF>({{1, 98}, {2, 98.5}, {3, 99}, {4, 99.5}}));
  EXPECT_EQ(graph.Chart.BottomAxis.Title, "Laps Averaged");

  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.Metric = true;
  graph.Options.Uncheck(QStringLiteral("mnuSortByLapTimes"));
  graph.Options.Check(QStringLiteral("mnuGraphAsSpeed"));
  HandCar("4", {{90}, {90}});
  graph.CarList = {"4"};
  // 2.5 miles in 90 seconds is 100 mph, or 160.9344 km/h.
  EXPECT_NEAR(Refreshed(graph).at(0).Points.last().Y, 160.9344, 1e-9);
  EXPECT_EQ(graph.Chart.Title, "Average Lap Speed (Kph)");
}

TEST_F(AverageLapChartTest, ByDriverRunningAveragesFromTheSessionLog) {
  DecodeRace(4, 8);
  const QString number = FirstCars(1).first();
  // Splits the car's laps between two drivers; the apostrophe, doubled for SQL, checks that such a
  // name survives the graph's own lookup.
  SessionDatabase.Execute(QStringLiteral("UPDATE SessionLog SET Driver='D''Arcy' WHERE Number=?1 AND Laps>4"),
                          {number});
  Statement rows = SessionDatabase.Prepare(
      "SELECT Driver, LapTime FROM SessionLog WHERE Number=?1 AND Driver<>'' AND LapTime>0 "
      "ORDER BY Driver, Laps");
  rows.BindText(1, number);
  QMap<QString, QList<QPointF>> expected;
  QMap<QString, int64_t> sums;
  while (rows.Step()) {
    const QString driver = rows.ColumnText(0);
    sums[driver] += rows.ColumnInt64(1);
    QList<QPointF>& points = expected[driver];
    // The size before the append, plus one, is both the lap's X and the divisor: the third lap is
    // drawn at 3 with the sum over 3.
    points.append(QPointF(points.size() + 1, Seconds(sums.value(driver)) / (points.size() + 1)));
  }
  ASSERT_TRUE(expected.contains(QStringLiteral("D'Arcy")));

  GraphAnalysis graph = GraphOf("mnuAverageLaptimes", {number});
  graph.Options.Check(QStringLiteral("mnuByDriver"));
  const QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), expected.size());
  for (const ChartSeries& driver : series) {
    // Takes everything after the first hyphen, so a hyphenated driver name stays whole.
    const QString name = driver.Title.section(u'-', 1);
    const QList<QPointF> points = PointsOf(driver);
    const QList<QPointF> want = expected.value(name);
    ASSERT_EQ(points.size(), want.size()) << name.toStdString();
    for (qsizetype i = 0; i < want.size(); ++i) EXPECT_NEAR(points.at(i).y(), want.at(i).y(), 1e-9);
  }
}

}  // namespace
}  // namespace tarvik
