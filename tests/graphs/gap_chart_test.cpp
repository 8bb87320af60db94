// "Gap Analysis": each chosen car's gap to its reference, lap by lap, checked against a direct
// computation over a decoded race and against the worked cases of hand-made races.
#include <QSet>

#include "graph_race_fixture.h"
#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"

namespace tarvik {
namespace {

class GapChartTest : public GraphRaceTest {
 protected:
  // Refreshes a gap chart against the reference item; the chart's series.
  static QList<ChartSeries> Refresh(GraphAnalysis& graph) {
    const ChartRefreshResult result = RefreshChart(graph, QString());
    EXPECT_TRUE(result.Drawn);
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    return graph.Chart.Series;
  }
  static GraphAnalysis GapGraph(const char* reference, const QStringList& cars) {
    GraphAnalysis graph = GraphOf("mnuGapAnalysis", cars);
    graph.Options.Check(QLatin1String(reference));
    return graph;
  }
  // The expected points of a car against the reference car of each lap: lap, gap in seconds.
  template <typename ReferenceOfLap>
  static QList<QPointF> DirectGaps(const TCompetitorInfo& car, ReferenceOfLap referenceOfLap) {
    QList<QPointF> gaps;
    for (qsizetype lap = 1; lap <= car.Laps && lap < car.LapTimes.size(); ++lap) {
      const TCompetitorInfo& reference = Competitors.at(referenceOfLap(lap));
      if (car.LapTimes.at(lap).LapTime <= 0 || lap >= reference.LapTimes.size()) continue;
      const int64_t referenceElapsed = reference.LapTimes.at(lap).ElapsedTime;
      if (referenceElapsed <= 0) continue;
      gaps.append(QPointF(lap, Seconds(car.LapTimes.at(lap).ElapsedTime - referenceElapsed)));
    }
    return gaps;
  }
  static void ExpectPoints(const ChartSeries& series, const QList<QPointF>& expected) {
    SCOPED_TRACE(series.Title.toStdString());
    const QList<QPointF> points = PointsOf(series);
    ASSERT_EQ(points.size(), expected.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
      EXPECT_DOUBLE_EQ(points.at(i).x(), expected.at(i).x()) << i;
      EXPECT_NEAR(points.at(i).y(), expected.at(i).y(), 1e-9) << i;
    }
  }
};

TEST_F(GapChartTest, ChosenCarsOfADecodedRaceAgainstEachReference) {
  DecodeRace(6, 12);
  const QStringList cars = FirstCars(6).mid(2, 3);
  ASSERT_EQ(cars.size(), 3);
  const int32_t leader = LiveRunningOrder.at(1).Slot;

  GraphAnalysis current = GapGraph("mnuvsCurrentLeader", cars);
  QList<ChartSeries> series = Refresh(current);
  EXPECT_EQ(current.Chart.Title, "Gap Analysis vs. Current Leader");
  ASSERT_EQ(series.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(series.at(i).Title, cars.at(i));
    const TCompetitorInfo& car = Competitors.at(FindCompetitor(cars.at(i)));
    EXPECT_GT(car.Laps, 0);
    ExpectPoints(series.at(i), DirectGaps(car, [&](qsizetype) { return leader; }));
  }

  const int32_t chosen = FindCompetitor(cars.at(1));
  GraphAnalysis specific = GapGraph("mnuvsSpecificCar", cars);
  specific.CompareCarNumber = cars.at(1);
  series = Refresh(specific);
  EXPECT_EQ(specific.Chart.Title, "Gap Analysis vs. #" + cars.at(1));
  for (qsizetype lap = 1; lap < series.at(1).Points.size(); ++lap)
    EXPECT_EQ(series.at(1).Points.at(lap).Y, 0);
  ExpectPoints(series.at(2),
               DirectGaps(Competitors.at(FindCompetitor(cars.at(2))), [&](qsizetype) { return chosen; }));

  GraphAnalysis lapLeader = GapGraph("mnuvsLapLeader", cars);
  series = Refresh(lapLeader);
  const auto leaderOfLap = [](qsizetype lap) {
    return FindCompetitor(LapPositions.at(std::min<qsizetype>(lap, LapPositions.size() - 1)).at(1).Number);
  };
  for (int i = 0; i < 3; ++i)
    ExpectPoints(series.at(i), DirectGaps(Competitors.at(FindCompetitor(cars.at(i))), leaderOfLap));

  // On the time-of-day axis the same gaps sit at each lap's time of day, as a fraction of a day.
  GraphAnalysis timeOfDay = GapGraph("mnuvsCurrentLeader", cars);
  timeOfDay.Options.Check(QStringLiteral("mnuvsTimeOfDay"));
  series = Refresh(timeOfDay);
  const TCompetitorInfo& first = Competitors.at(FindCompetitor(cars.at(0)));
  ASSERT_FALSE(series.at(0).Points.isEmpty());
  const ChartPoint& point = series.at(0).Points.first();
  const int lap = point.ValueRow();
  EXPECT_DOUBLE_EQ(point.X, first.LapTimes.at(lap).TOD / (86400000.0 * LiveSessionInfo.TimeFactor));
  EXPECT_TRUE(series.at(0).XDateTime);
  EXPECT_EQ(timeOfDay.Chart.BottomAxis.Title, "Time Of Day");
}

TEST_F(GapChartTest, ReferenceCasesOfHandMadeRaces) {
  StartHandRace();
  HandCar("1", Laps(10, {41}));
  QList<HandLap> behind = Laps(10, {41});
  behind[0].Seconds += 3.5;
  HandCar("2", behind);
  const qsizetype cars = Competitors.size();

  // A missing "vs Specific Car" falls back to the current leader and adds no car.
  GraphAnalysis missing = GapGraph("mnuvsSpecificCar", {"2"});
  missing.CompareCarNumber = "99";
  QList<ChartSeries> series = Refresh(missing);
  EXPECT_EQ(missing.Chart.Title, "Gap Analysis vs. Current Leader");
  EXPECT_EQ(Competitors.size(), cars);
  EXPECT_EQ(FindCompetitor("99"), -1);
  ASSERT_EQ(series.size(), 1);
  EXPECT_EQ(series.at(0).Points.at(4).Y, 3.5);

  // "Leader On Top" turns the sign.
  missing.Options.Check(QStringLiteral("mnuLeaderOnTop"));
  EXPECT_EQ(Refresh(missing).at(0).Points.at(4).Y, -3.5);

  // A lap chart shorter than the car's laps: the last laps use the reference of its last lap.
  LapChartLedBy(Competitors.at(FindCompetitor("1")));
  LapPositions.resize(9);
  GraphAnalysis lapLeader = GapGraph("mnuvsLapLeader", {"2"});
  series = Refresh(lapLeader);
  ASSERT_EQ(series.at(0).Points.size(), 10);
  EXPECT_EQ(series.at(0).Points.at(9).Y, 3.5);

  // A bar series another chart type left is removed before the lines are drawn.
  lapLeader.Chart.Series.prepend(ChartSeries{.Name = "bars", .Style = ChartSeriesStyle::Bars});
  series = Refresh(lapLeader);
  ASSERT_EQ(series.size(), 1);
  EXPECT_EQ(series.at(0).Style, ChartSeriesStyle::Line);
}

TEST_F(GapChartTest, MaxLapsAndExtrapolatedLaps) {
  StartHandRace();
  HandCar("1", Laps(40, {40})).RollAvg = 40000;
  HandCar("7", Laps(40, {41})).RollAvg = 41200;
  HandCar("8", Laps(11, {41}));

  GraphAnalysis graph = GapGraph("mnuvsCurrentLeader", {"7", "8"});
  graph.Options.Check(QStringLiteral("mnuMaxLaps"));
  graph.MaxLapsToGraph = 10;
  QList<ChartSeries> series = Refresh(graph);
  ASSERT_EQ(series.size(), 2);
  ASSERT_EQ(series.at(0).Points.size(), 11);
  EXPECT_EQ(series.at(0).Points.first().X, 30);
  EXPECT_EQ(series.at(1).Points.size(), 11) << "a car of 11 laps shows all of them";
  EXPECT_EQ(series.at(1).Points.first().X, 1);
  EXPECT_EQ(graph.Chart.BottomAxis.Minimum, 30);
  EXPECT_EQ(graph.Chart.BottomAxis.Maximum, 40);

  // Three laps beyond lap 40 at the car's rolling average, against the leader's own projection.
  graph.ExtrapolateLaps = 3;
  graph.Options.Check(QStringLiteral("mnuExtrapolateLaps"));
  series = Refresh(graph);
  ASSERT_EQ(series.at(0).Points.size(), 14);
  const ChartPoint& lap43 = series.at(0).Points.last();
  EXPECT_EQ(lap43.X, 43);
  EXPECT_NEAR(lap43.Y, (40 * 41.0 + 3 * 41.2) - (40 * 40.0 + 3 * 40.0), 1e-9);
  EXPECT_EQ(ShownPointColor(lap43.Color, *series.at(0).Color), BrightenColor(*series.at(0).Color, 50));
  EXPECT_EQ(graph.Chart.BottomAxis.Maximum, 43);

  // A car in the pits gets no extrapolated laps.
  Competitors[FindCompetitor("7")].Status = QStringLiteral("Pit");
  EXPECT_EQ(Refresh(graph).at(0).Points.size(), 11);
}

TEST_F(GapChartTest, AverageLapWithCautionOffsetKeepsAFollowerFlat) {
  StartHandRace();
  QList<HandLap> laps = Laps(10, {41});
  laps[4] = {150, "Y"};  // lap 5 under yellow: the leader lost 109 s on the green average
  laps[5] = {41, "G"};   // lap 6 follows the yellow lap: not green, but within 1.25 rolling averages
  HandCar("1", laps).RollAvg = 40000;
  QList<HandLap> follower = laps;
  follower[0].Seconds += 2;
  HandCar("2", follower);
  LapChartLedBy(Competitors.at(FindCompetitor("1")));

  GraphAnalysis graph = GapGraph("mnuvsAverageLap", {"1", "2"});
  graph.Options.Check(QStringLiteral("mnuCautionOffset"));
  const QList<ChartSeries> series = Refresh(graph);
  EXPECT_TRUE(graph.Chart.Title.startsWith("Gap Analysis vs. Average Lap\n(Car "))
      << graph.Chart.Title.toStdString();
  EXPECT_TRUE(graph.Chart.Title.contains(":41 s, Green Lap Average=41 s)"))
      << graph.Chart.Title.toStdString();
  ASSERT_EQ(series.size(), 2);
  for (const ChartPoint& point : series.at(0).Points) EXPECT_NEAR(point.Y, 0, 1e-9) << point.X;
  for (const ChartPoint& point : series.at(1).Points) EXPECT_NEAR(point.Y, 2, 1e-9) << point.X;

  // Without a lap chart every point is drawn against the user's average lap.
  LapPositions.clear();
  graph.AverageLapTime = 40000;
  const QList<ChartSeries> user = Refresh(graph);
  EXPECT_TRUE(graph.Chart.Title.contains("(User:40 s)")) << graph.Chart.Title.toStdString();
  EXPECT_EQ(user.at(0).Points.size(), 10);
}

TEST_F(GapChartTest, UnknownCarsCarsWithoutLapsAndPalettesGiveEmptySeries) {
  StartHandRace();
  HandCar("1", Laps(5, {40}));
  TCompetitorInfo& noLaps = HandCar("3", {});
  noLaps.TransponderID = -7;
  const qsizetype cars = Competitors.size();

  for (const QList<TColor>& palette : {QList<TColor>{}, QList<TColor>{0x0000FF, 0x00FF00, 0xFF0000}}) {
    CarPalette = palette;
    noLaps.CarColor = DefaultCarColor;
    GraphAnalysis graph = GapGraph("mnuvsCurrentLeader", {"3", "99", "-1"});
    const QList<ChartSeries> series = Refresh(graph);
    EXPECT_EQ(Competitors.size(), cars) << "the chart adds no car";
    ASSERT_EQ(series.size(), 1) << "only the known car gets a series";
    EXPECT_TRUE(series.at(0).Points.isEmpty());
    // A negative transponder counts from the palette's end; an empty palette leaves the car colour.
    EXPECT_EQ(*series.at(0).Color, palette.isEmpty() ? DefaultCarColor : palette.at(2));
  }
}

}  // namespace
}  // namespace tarvik
