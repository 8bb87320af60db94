// "Laptime Analysis": each chosen car's lap times (or speeds), checked against the laps of a race
// decoded mid-way and the session log's driver rows, and against the worked cases of hand-made laps.
#include <QSet>

#include "graph_race_fixture.h"
#include "graphs/chart_builder_support.h"

namespace tarvik {
namespace {

// The tests refresh a "Laptime Analysis" graph and compare its series with values worked out apart
// from the chart: from the decoded laps, from a query on the session log, or by hand. Refresh()
// also checks that the chart reports no error, and ByLap() turns a series into a map for tests
// where the drawing order does not matter.
class LapTimeChartTest : public GraphRaceTest {
 protected:
  static QList<ChartSeries> Refresh(GraphAnalysis& graph) {
    const ChartRefreshResult result = RefreshChart(graph, QString());
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    return graph.Chart.Series;
  }
  // The points of a series by lap: lap -> y.
  static QMap<int, double> ByLap(const ChartSeries& series) {
    QMap<int, double> values;
    // The point carries its lap in ValueRow(), which stays usable when x is something else, such
    // as the elapsed time. Two points of one lap would collapse into the later one.
    for (const ChartPoint& point : series.Points) values.insert(point.ValueRow(), point.Y);
    return values;
  }
};

TEST_F(LapTimeChartTest, ChosenCarsOfARaceUnderWayShowEveryTimedLap) {
  DecodeRace(5, 14, 0.6);
  const QStringList cars = FirstCars(3);
  GraphAnalysis graph = GraphOf("mnuLapTimeAnalysis", cars);
  QList<ChartSeries> series = Refresh(graph);
  EXPECT_EQ(graph.Chart.Title, "Lap Times (s)");
  ASSERT_EQ(series.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const TCompetitorInfo& car = Competitors.at(FindCompetitor(cars.at(i)));
    SCOPED_TRACE(car.Number.toStdString());
    EXPECT_GT(car.Laps, 2);
    // Both limits matter: with too few laps there is little to compare, and a finished race would
    // not test the chart while laps are still coming in.
    EXPECT_LT(car.Laps, 14) << "the race is under way";
    QMap<int, double> expected;
    for (int lap = 1; lap <= car.Laps; ++lap) {
      // A lap without a time gets no point, so the expected map may have gaps in its lap numbers.
      if (car.LapTimes.at(lap).LapTime > 0) expected.insert(lap, Seconds(car.LapTimes.at(lap).LapTime));
    }
    EXPECT_EQ(ByLap(series.at(i)), expected);
    for (const ChartPoint& point : series.at(i).Points) EXPECT_EQ(point.X, point.ValueRow());
  }

  // On the elapsed-time axis each lap sits at its elapsed time as a fraction of a day.
  graph.Options.Check(QStringLiteral("mnuvsElapsedTime"));
  series = Refresh(graph);
  const TCompetitorInfo& first = Competitors.at(FindCompetitor(cars.at(0)));
  for (const ChartPoint& point : series.at(0).Points) {
    // A day has 86400000 ms, and TimeFactor scales the stored times: with a factor of 1, an
    // elapsed time of 43200000 lies at x = 0.5.
    EXPECT_DOUBLE_EQ(
        point.X, first.LapTimes.at(point.ValueRow()).ElapsedTime / (86400000.0 * LiveSessionInfo.TimeFactor));
  }
}

TEST_F(LapTimeChartTest, ByDriverReadsTheSessionLogWithTheCarNumberBound) {
  DecodeRace(4, 8);
  const QString number = FirstCars(1).first();
  // The expected lines come straight from the log, one map of lap to seconds per driver, with the
  // same kind of gaps: rows without a driver or a lap time are left out.
  Statement rows = SessionDatabase.Prepare(
      "SELECT Driver, Laps, LapTime FROM SessionLog WHERE Number=?1 AND Driver<>'' AND LapTime>0");
  rows.BindText(1, number);
  QMap<QString, QMap<int, double>> expected;
  while (rows.Step())
    expected[rows.ColumnText(0)].insert(int(rows.ColumnInt64(1)), Seconds(rows.ColumnInt64(2)));
  ASSERT_FALSE(expected.isEmpty()) << "the race logs its drivers";

  // A car whose number holds a quote is looked up as a value: no rows, no error.
  FindOrAddCompetitor(QStringLiteral("7'"), -1, true);
  GraphAnalysis graph = GraphOf("mnuLapTimeAnalysis", {number, QStringLiteral("7'")});
  graph.Options.Check(QStringLiteral("mnuByDriver"));
  const QList<ChartSeries> series = Refresh(graph);
  // The car "7'" has no rows and must add no series, so the count is that of the first car's
  // drivers alone.
  ASSERT_EQ(series.size(), expected.size());
  for (const ChartSeries& driver : series) {
    // Everything after the first dash is the driver, so a name with a dash of its own stays whole:
    // "4-A-B" gives "A-B". Looking up by name leaves the order of the series open.
    const QString name = driver.Title.section(u'-', 1);
    EXPECT_EQ(driver.Title, number + u'-' + name);
    EXPECT_EQ(ByLap(driver), expected.value(name)) << name.toStdString();
  }
}

// One hand-made lap list, one option set, and the points it must give.
struct LapCase {
  const char* name;
  QList<HandLap> laps;
  // May be empty, for a case that runs on the default options.
  std::function<void(GraphAnalysis&)> options;
  QList<QPointF> points;  // x, y in drawing order
};

TEST_F(LapTimeChartTest, WorkedCases) {
  const QList<HandLap> twenty = [] {
    QList<HandLap> laps;
    // Lap n takes 60 + n seconds, so a time shows which lap it came from: 80 s is lap 20.
    for (int lap = 1; lap <= 20; ++lap) laps.append(HandLap{60.0 + lap});
    return laps;
  }();
  const auto check = [](const char* item) {
    return [=](GraphAnalysis& g) { g.Options.Check(QLatin1String(item)); };
  };
  // By default the newest lap is drawn first. Sorting by time numbers the points from 0, fastest
  // first. Against laps since the pit stop, x counts up to and including the pit lap and starts
  // again at 1 on the next: pit laps 2 and 5 give 1, 2, 1, 2, 3, 1.
  const LapCase cases[] = {
      {"latest five laps",
       twenty,
       [](GraphAnalysis& g) { g.MaxLapsToGraph = 5; },
       {{20, 80}, {19, 79}, {18, 78}, {17, 77}, {16, 76}}},
      {"left axis fixed at 60 to 80 s",
       {{70}, {85}, {75}},
       [](GraphAnalysis& g) {
         g.Chart.LeftAxis.SetMinimum(60);
         g.Chart.LeftAxis.SetMaximum(80);
         // With out-of-range laps excluded, the 85 s lap lies above the maximum of 80 and is
         // dropped; laps 3 and 1 remain.
         g.Options.Uncheck(QStringLiteral("mnuIncludeOutOfRange"));
       },
       {{3, 75}, {1, 70}}},
      {"left axis automatic", {{70}, {85}}, {}, {{2, 85}, {1, 70}}},
      {"sorted by times", {{70}, {65}, {75}}, check("mnuSortByLapTimes"), {{0, 65}, {1, 70}, {2, 75}}},
      {"laps since the last pit stop",
       {{70}, {71, "G", "P"}, {90}, {72}, {73, "G", "P"}, {74}},
       check("mnuvsLSP"),
       {{1, 70}, {2, 71}, {1, 90}, {2, 72}, {3, 73}, {1, 74}}},
  };
  for (const LapCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Each case needs an empty model, or car "5" and its laps from the case before would still be
    // there.
    ResetModelGlobals();
    StartHandRace();
    HandCar("5", entry.laps);
    GraphAnalysis graph = GraphOf("mnuLapTimeAnalysis", {"5"});
    if (entry.options) entry.options(graph);
    const QList<ChartSeries> series = Refresh(graph);
    ASSERT_EQ(series.size(), 1);
    // The points are compared as a list and not through ByLap(), because the drawing order is part
    // of what each case expects.
    QList<QPointF> points;
    for (const ChartPoint& point : series.at(0).Points) points.append({point.X, point.Y});
    EXPECT_EQ(points, entry.points);
  }
}

TEST_F(LapTimeChartTest, SpeedTowLapsAndColours) {
  StartHandRace();
  LiveSessionInfo.TrackLength = 2.5;
  QList<HandLap> laps = {{90}, {91}, {92}, {93}};
  // The hand-made list counts from 0 and LapTimes from lap 1, so this is lap 2, the same lap as
  // LapTimes[2] below.
  laps[1].LapStatus = "P";
  TCompetitorInfo& car = HandCar("5", laps);
  car.LapTimes[1].TireType = "W";
  car.LapTimes[3].TireType = "A";
  car.LapTimes[4].TireType = "P";
  car.LapTimes[1].GapOnTrack = 70001;
  car.LapTimes[2].GapOnTrack = 70000;
  car.LapTimes[3].GapOnTrack = 0;
  car.LapTimes[4].GapOnTrack = 80000;
  // The gaps lie around this limit: 70001 on lap 1 and 80000 on lap 4 are kept, while 70000 on lap
  // 2, exactly at the limit, and 0 on lap 3 count as tow laps.
  TowThreshold = 70000;

  GraphAnalysis graph = GraphOf("mnuLapTimeAnalysis", {"5"});
  graph.Options.Check(QStringLiteral("mnuGraphAsSpeed"));
  for (const bool metric : {true, false}) {
    LiveSessionInfo.Metric = metric;
    const QMap<int, double> speeds = ByLap(Refresh(graph).at(0));
    // 2.5 miles in 90 s are 100 mph, or 160.9344 km/h.
    EXPECT_NEAR(speeds.value(1), metric ? 160.9344 : 100, 1e-9);
    EXPECT_EQ(graph.Chart.Title, metric ? "Lap Speed (Kph)" : "Lap Speed (mph)");
  }

  graph.Options.Uncheck(QStringLiteral("mnuGraphAsSpeed"));
  graph.Options.Check(QStringLiteral("mnuExcludeTow"));
  EXPECT_EQ(ByLap(Refresh(graph).at(0)).keys(), QList<int>({1, 4})) << "a gap at or below the tow threshold";

  graph.Options.Uncheck(QStringLiteral("mnuExcludeTow"));
  graph.Options.Check(QStringLiteral("mnuTireType"));
  graph.Options.Check(QStringLiteral("mnuPitStops"));
  QMap<int, TColor> colours;
  for (const ChartPoint& point : Refresh(graph).at(0).Points) colours.insert(point.ValueRow(), point.Color);
  EXPECT_EQ(colours.value(1), kWetTireColor);
  // Lap 2 was given no tyre type and is also the pit lap. With both options on it gets the colour
  // for other tyres, as does type "P" on lap 4.
  EXPECT_EQ(colours.value(2), kOtherTireColor) << "the tyre colour wins over the pit lap";
  EXPECT_EQ(colours.value(3), AlternateTireColor);
  EXPECT_EQ(colours.value(4), kOtherTireColor);
  // The pit stop option stays on, so now lap 2 alone shows the pit colour and the other laps fall
  // back to the series colour.
  graph.Options.Uncheck(QStringLiteral("mnuTireType"));
  for (const ChartPoint& point : Refresh(graph).at(0).Points) {
    EXPECT_EQ(point.Color, point.ValueRow() == 2 ? kPitLapColor : kSeriesColor) << point.ValueRow();
  }
}

}  // namespace
}  // namespace tarvik
