// The gap chart's reference lines on hand-made races: a virtual car shifted by an offset, the lap-down
// lines of a car and of the leader, their titles, colours and points.
#include "graph_race_fixture.h"

namespace tarvik {
namespace {

class GapReferenceLinesTest : public GraphRaceTest {
 protected:
  static GraphAnalysis GapGraph(const QStringList& cars, const QStringList& entries) {
    GraphAnalysis graph = GraphOf("mnuGapAnalysis", cars);
    graph.Options.Check(QStringLiteral("mnuvsCurrentLeader"));
    graph.VirtualCars = entries;
    return graph;
  }
  static const ChartSeries* Titled(const QList<ChartSeries>& series, const QString& title) {
    for (const ChartSeries& one : series) {
      if (one.Title == title) return &one;
    }
    return nullptr;
  }
  // A hand-made car's times in tenths of milliseconds.
  static void InTenths(TCompetitorInfo& car) {
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      TLapTimes& times = car.LapTimes[lap];
      times.LapTime *= 10;
      times.ElapsedTime *= 10;
      times.TOD *= 10;
    }
    car.ElapsedTime *= 10;
    car.LapTime *= 10;
  }
};

TEST_F(GapReferenceLinesTest, AVirtualCarIsItsCarShiftedByTheOffset) {
  StartHandRace();
  LiveSessionInfo.TimeFactor = 10;
  for (const auto& [number, seconds] : {std::pair{"1", 40.0}, {"5", 41.0}, {"8", 42.0}, {"12", 43.0}}) {
    InTenths(HandCar(number, Laps(5, {seconds})));
  }
  GraphAnalysis graph = GapGraph({"5", "8", "12"}, {"12G1.5"});
  const QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), 4);
  const ChartSeries& shifted = series.at(3);
  EXPECT_EQ(shifted.Title, "12-1.5s");
  EXPECT_EQ(shifted.Color, series.at(2).Color);
  ASSERT_EQ(shifted.Points.size(), series.at(2).Points.size());
  for (qsizetype i = 0; i < shifted.Points.size(); ++i) {
    EXPECT_DOUBLE_EQ(shifted.Points.at(i).X, series.at(2).Points.at(i).X);
    EXPECT_NEAR(shifted.Points.at(i).Y, series.at(2).Points.at(i).Y + 1.5, 1e-9);
  }
}

TEST_F(GapReferenceLinesTest, LapDownLinesOfACarSpanTheLargestGap) {
  StartHandRace();
  HandCar("1", Laps(10, {40}));
  HandCar("2", Laps(10, {49.5}));  // 95 s behind after ten laps
  HandCar("7", Laps(10, {40}));
  GraphAnalysis graph = GapGraph({"2"}, {"7L"});
  QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), 3) << "95 s over 40 s laps: two lap-down lines";
  EXPECT_EQ(series.at(1).Title, "7-1 Lap");
  EXPECT_EQ(series.at(2).Title, "7-2 Lap");
  EXPECT_EQ(series.at(1).Color, std::optional<TColor>(kBlack)) << "car 7 has no line of its own";
  // Lap b of the 1-lap line is car 7's lap b + 1 against the leader's lap b: 40 s.
  ASSERT_FALSE(series.at(1).Points.isEmpty());
  EXPECT_DOUBLE_EQ(series.at(1).Points.first().Y, 40);

  graph.Chart.Look.Color = kBlack;
  series = Refreshed(graph);
  EXPECT_EQ(series.at(1).Color, std::optional<TColor>(12632256));
}

TEST_F(GapReferenceLinesTest, LapDownLinesOfTheLeader) {
  StartHandRace();
  HandCar("1", Laps(30, {40}));
  HandCar("2", Laps(30, {42}));  // 60 s behind at the end: one line
  LapChartLedBy(Competitors.at(0));
  GraphAnalysis graph = GapGraph({"2"}, {"L"});
  const QList<ChartSeries> series = Refreshed(graph);
  const ChartSeries* line = Titled(series, QStringLiteral("1-Lap"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(Titled(series, QStringLiteral("2-Lap")), nullptr);
  ASSERT_EQ(line->Points.size(), 29);
  // At lap 10: the elapsed time at lap 11 of the car that led lap 11, against the leader's lap 10.
  EXPECT_DOUBLE_EQ(line->Points.at(9).X, 10);
  EXPECT_DOUBLE_EQ(line->Points.at(9).Y, 40);
}

}  // namespace
}  // namespace tarvik
