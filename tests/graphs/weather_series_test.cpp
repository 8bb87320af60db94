// The weather overlays: the channels on their axes with their titles, each channel its own colour, one
// point per logged reading however often the chart refreshes, the log read again only for new rows, and
// readings stamped with a date on the cars' time of day.
#include "graphs/weather_series.h"

#include "graph_race_fixture.h"

namespace tarvik {
namespace {

class WeatherSeriesTest : public GraphRaceTest {
 protected:
  void SetUp() override {
    GraphRaceTest::SetUp();
    OpenDatabases();
  }
  static void LogReadings(int count, double firstTod) {
    for (int i = 0; i < count; ++i) {
      WeatherDatabase.Execute(
          QStringLiteral("INSERT INTO Weather (TOD, AmbientTemp, TrackTemp, Pressure, Humidity, WindSpeed) "
                         "VALUES (?1, ?2, ?3, 1013, ?4, 5)"),
          {firstTod + i / 1440.0, 20.0 + i, 30.0 + i, 40.0 + i});
    }
  }
  static GraphAnalysis WeatherGraph(std::initializer_list<const char*> channels) {
    GraphAnalysis graph;
    graph.LineWidth = 1;
    graph.Options.Check(QStringLiteral("mnuWeather"));
    graph.Options.Check(QStringLiteral("mnuvsTimeOfDay"));
    graph.Options.Check(QStringLiteral("mnuCustomCarList"));
    for (const char* channel : channels) graph.Options.Check(QLatin1String(channel));
    return graph;
  }
};

TEST_F(WeatherSeriesTest, TwoAxesAColourPerChannelOnePointPerReading) {
  LogReadings(3, 0.5);
  CarPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  GraphAnalysis graph = WeatherGraph({"mnuAmbientTemp", "mnuHumidity", "mnuWindDirection"});
  QList<ChartSeries> series;
  for (int refresh = 0; refresh < 10; ++refresh) series = Refreshed(graph);
  ASSERT_EQ(series.size(), 2) << "wind direction has no series";
  EXPECT_EQ(series.at(0).Title, "Ambient Temp");
  EXPECT_FALSE(series.at(0).OnRightAxis);
  EXPECT_EQ(series.at(1).Title, "Humidity");
  EXPECT_TRUE(series.at(1).OnRightAxis);
  // Each channel its own colour, whatever the palette.
  EXPECT_EQ(series.at(0).Color, WeatherChannelColour(WeatherChannel::AmbientTemp));
  EXPECT_EQ(series.at(1).Color, WeatherChannelColour(WeatherChannel::Humidity));
  EXPECT_NE(series.at(0).Color, series.at(1).Color);
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "(Ambient Temperature)");
  EXPECT_EQ(graph.Chart.RightAxis.Title, "(Humidity %)");
  ASSERT_EQ(series.at(1).Points.size(), 3);
  EXPECT_DOUBLE_EQ(series.at(1).Points.at(2).X, 0.5 + 2 / 1440.0);
  EXPECT_DOUBLE_EQ(series.at(1).Points.at(2).Y, 42);
  EXPECT_EQ(series.at(1).Points.at(2).Label, "12:02:00");
  EXPECT_EQ(graph.Weather.LastIdx, 3);

  LogReadings(2, 0.6);
  series = Refreshed(graph);
  EXPECT_EQ(series.at(0).Points.size(), 5);
  // A log emptied and started again is read afresh.
  WeatherDatabase.Execute(QStringLiteral("DELETE FROM Weather"));
  LogReadings(1, 0.7);
  EXPECT_EQ(Refreshed(graph).at(0).Points.size(), 1);
}

TEST_F(WeatherSeriesTest, ReadingsWithADateLieOnTheSessionsTimeOfDay) {
  // The latest heartbeat: day 46372 at 12:00, an hour into the session.
  LiveSessionInfo.TOD = 46372.5;
  LiveSessionInfo.ElapsedTime = 3600;
  LogReadings(1, 46371.9);  // the day before
  LogReadings(2, 46372.45);
  LogReadings(1, 0.48);  // a reading stamped with its time of day alone
  GraphAnalysis graph = WeatherGraph({"mnuAmbientTemp"});
  const QList<ChartPoint> points = Refreshed(graph).at(0).Points;
  ASSERT_EQ(points.size(), 3) << "the reading of the day before is left out";
  EXPECT_NEAR(points.at(0).X, 0.45, 1e-9);
  EXPECT_NEAR(points.at(1).X, 0.45 + 1 / 1440.0, 1e-9);
  EXPECT_NEAR(points.at(2).X, 0.48, 1e-9);
  EXPECT_EQ(points.at(0).Label, "10:48:00");
  // After midnight a 24-hour race goes on past one day, as its laps' times of day do.
  EXPECT_EQ(WeatherChartX(46373.1, 46372), std::optional<double>(46373.1 - 46372));
}

TEST_F(WeatherSeriesTest, AllChannelsMarkTheirAxesAndOverlaysReplaceBars) {
  StartHandRace();
  HandCar("6", Laps(3, {90}));
  LogReadings(2, 0.5);
  GraphAnalysis graph =
      WeatherGraph({"mnuAmbientTemp", "mnuTrackTemp", "mnuPressure", "mnuWindSpeed", "mnuHumidity"});
  graph.Options.Check(QStringLiteral("mnuP2PUsed"));
  graph.CarList = {"6"};
  const QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), 6);
  EXPECT_EQ(series.at(0).Style, ChartSeriesStyle::Bars);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(series.at(i).Style, ChartSeriesStyle::Line) << i;
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "P2P Used (s) (Ambient Temperature) (Track Temperature)");
  EXPECT_EQ(graph.Chart.RightAxis.Title, "Weather (Atmospheric Pressure) (Wind Speed) (Humidity %)");

  // Without "vs Time Of Day" there is no overlay; a chart with more series before keeps none of its bars.
  graph.Options.Check(QStringLiteral("mnuVsLap"));
  EXPECT_EQ(Refreshed(graph).size(), 1);
  graph.Options.Check(QStringLiteral("mnuvsTimeOfDay"));
  graph.CarList = {"6", "6", "6"};
  Refreshed(graph);
  graph.CarList = {"6"};
  for (const ChartSeries& overlay : Refreshed(graph).mid(1)) EXPECT_EQ(overlay.Style, ChartSeriesStyle::Line);
}

}  // namespace
}  // namespace tarvik
