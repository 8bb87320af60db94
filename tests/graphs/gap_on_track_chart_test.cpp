// "Gap On Track Analysis" and "Gap (on track) To Leader Analysis" on hand-made races: the points per
// lap and per timing line, the leader's and the class leader's reference, and the races-only rule.
#include "graph_race_fixture.h"

namespace tarvik {
namespace {

class GapOnTrackChartTest : public GraphRaceTest {
 protected:
  // The lap chart of the hand-made cars: each lap's cars in the order they ended it.
  static void LapChartOfCars() {
    LapPositions.clear();
    qsizetype laps = 0;
    for (const TCompetitorInfo& car : Competitors) laps = std::max(laps, car.LapTimes.size());
    for (qsizetype lap = 0; lap < laps; ++lap) {
      QList<const TCompetitorInfo*> cars;
      for (const TCompetitorInfo& car : Competitors) {
        if (lap > 0 && lap < car.LapTimes.size()) cars.append(&car);
      }
      std::sort(cars.begin(), cars.end(), [lap](const TCompetitorInfo* a, const TCompetitorInfo* b) {
        return a->LapTimes.at(lap).ElapsedTime < b->LapTimes.at(lap).ElapsedTime;
      });
      QList<TLapInfo> places{TLapInfo{}};
      for (const TCompetitorInfo* car : cars) places.append(TLapInfo{.Number = car->Number});
      LapPositions.append(places);
    }
  }
};

TEST_F(GapOnTrackChartTest, GapAtEachLineSpreadsTheCrossingsOverTheLeaderLap) {
  StartHandRace();
  TrackData.TimeLines = {TTimeLine{"SF"}, TTimeLine{"T1"}, TTimeLine{"T2"}, TTimeLine{"T3"}, TTimeLine{"PI"}};
  TCompetitorInfo& car = HandCar("5", Laps(12, {90}));
  for (qsizetype l = 1; l <= 12; ++l) {
    car.LapTimes[l].GapOnTrack = 1500;
    car.LapTimes[l].PriorCar = QStringLiteral("7");
  }
  TLapTimes& lap = car.LapTimes[12];
  for (int k = 0; k < 4; ++k) {
    TCrossingInfo crossing;
    crossing.ElapsedTime = lap.ElapsedTime - 4000 + 1000 * k;
    crossing.GapOnTrack = 1000 * (k + 1);
    lap.Crossings.append(crossing);
  }
  // The first crossing of the pit-in line has nobody ahead: its gap is the time since the start.
  TCrossingInfo pitIn;
  pitIn.ElapsedTime = lap.ElapsedTime;
  pitIn.GapOnTrack = lap.ElapsedTime;
  lap.Crossings.append(pitIn);
  GraphAnalysis graph = GraphOf("mnuGapOnTrackAnalysis", {"5"});
  graph.Options.Check(QStringLiteral("mnuGapAtEachLine"));
  QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), 1);
  EXPECT_EQ(graph.Chart.Title, "Gap On Track Analysis");
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Gap On Track (s)");
  const QList<ChartPoint>& points = series.at(0).Points;
  ASSERT_EQ(points.size(), 4) << "only lap 12 has gaps at its lines, and none at the pit-in line";
  const double xs[] = {12, 12.25, 12.5, 12.75};
  const char* labels[] = {"12-SF", "12-T1", "12-T2", "12-T3"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(points.at(k).X, xs[k]);
    EXPECT_DOUBLE_EQ(points.at(k).Y, k + 1.0);
    EXPECT_EQ(points.at(k).Label, labels[k]);
  }

  // Three lines: one point per lap at the lap's own gap; a lap ended with nobody ahead has none.
  TrackData.TimeLines.resize(3);
  car.LapTimes[3].PriorCar = QString();
  car.LapTimes[3].GapOnTrack = static_cast<int32_t>(car.LapTimes[3].ElapsedTime);
  car.LapTimes[4].GapOnTrack = 0;
  series = Refreshed(graph);
  ASSERT_EQ(series.at(0).Points.size(), 10);
  EXPECT_EQ(PointsOf(series.at(0)).at(2), QPointF(5, 1.5));
  EXPECT_EQ(PointsOf(series.at(0)).last(), QPointF(12, 1.5));
}

TEST_F(GapOnTrackChartTest, GapToLeaderIsTheTimeSinceTheLeaderEndedTheLeaderLap) {
  StartHandRace();
  HandCar("1", Laps(22, {100}));
  QList<HandLap> second = Laps(15, {100});
  second[14].Seconds = 104.2;
  HandCar("2", second);
  TCompetitorInfo& lapped = HandCar("3", Laps(20, {110}));
  lapped.LapTimes[20].LeaderLap = 22;
  LapChartOfCars();
  GraphAnalysis graph = GraphOf("mnuGapToLeaderAnalysis", {"2", "3"});
  const QList<ChartSeries> series = Refreshed(graph);
  EXPECT_EQ(graph.Chart.Title, "Gap To Leader Analysis");
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(PointsOf(series.at(0)).at(14), QPointF(15, 4.2));
  // Lap 20 of the lapped car ended at 2200 s, when the leader ended lap 22.
  EXPECT_EQ(PointsOf(series.at(1)).last(), QPointF(22, 0));
  EXPECT_EQ(series.at(1).Points.last().Label, "22");

  graph.Options.Check(QStringLiteral("mnuMaxLaps"));
  graph.MaxLapsToGraph = 10;
  ViewSessionInfo.LeaderLap = 50;
  Refreshed(graph);
  EXPECT_EQ(graph.Chart.BottomAxis.Minimum, 40);
  EXPECT_EQ(graph.Chart.BottomAxis.Maximum, 50);
}

TEST_F(GapOnTrackChartTest, ClassLeaderIsTheFirstCarOfTheTeamClassAtTheLapsItHadThen) {
  StartHandRace();
  HandCar("1", Laps(14, {40})).ClassNr = 0;  // another class, far ahead
  HandCar("2", Laps(10, {50})).ClassNr = 1;
  TCompetitorInfo& chased = HandCar("3", Laps(8, {60}));
  chased.ClassNr = 1;
  TeamCar = chased;
  LapChartOfCars();
  GraphAnalysis graph = GraphOf("mnuGapToClassLeaderAnalysis", {"3"});
  const QList<ChartSeries> series = Refreshed(graph);
  EXPECT_EQ(graph.Chart.Title, "Gap To Class Leader Analysis");
  // Car 3's lap 5 ends at 300 s, when car 2 had just ended its lap 6 (300 s); lap 6 at 360 s, car 2 at 7.
  const QList<QPointF> points = PointsOf(series.at(0));
  ASSERT_EQ(points.size(), 8);
  EXPECT_EQ(points.at(4), QPointF(6, 0));
  EXPECT_EQ(points.at(5), QPointF(7, 10));
}

TEST_F(GapOnTrackChartTest, OnlyRacesAreDrawn) {
  StartHandRace();
  HandCar("1", Laps(3, {100}));
  LiveSessionInfo.RunType = QStringLiteral("P");
  for (const char* type : {"mnuGapOnTrackAnalysis", "mnuGapToLeaderAnalysis"}) {
    GraphAnalysis graph = GraphOf(type, {"1"});
    EXPECT_TRUE(Refreshed(graph).isEmpty());
    EXPECT_TRUE(graph.Chart.Title.endsWith(" - Not available for non-Race sessions")) << type;
  }
}

}  // namespace
}  // namespace tarvik
