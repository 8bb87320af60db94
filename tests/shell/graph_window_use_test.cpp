// The graph window as a race engineer uses it during a race fed through the main window, opened with
// "Add Graph" and driven through its menu: the weather laid over a gap chart (every car on the left
// axis, cars and weather on one time of day, each channel its own colour, the texts readable in both
// themes; screenshot) and kept off the charts that run on laps or gaps, the gap on track without the
// crossings nobody was ahead of, and the caption of each chart type, also after the program ends and
// starts again.
#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QSet>
#include <QXYSeries>

#include "artifacts.h"
#include "common/colour_distance.h"
#include "fed_graph_race_test.h"
#include "graphs/chart_view.h"
#include "graphs/graph_analysis_form.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "text_contrast.h"

namespace tarvik {
namespace {

class GraphWindowUseTest : public test::FedGraphRaceTest {
 protected:
  void SetUp() override {
    FedGraphRaceTest::SetUp();
    for (qsizetype slot = 0; slot < 3; ++slot) cars_ << Competitors.at(slot).Number;
  }
  TfrmGraphAnalysis& AddGraph() {
    Item("mnuAddGraph")->trigger();
    TfrmGraphAnalysis& graph = *GraphWindows.last();
    graph.resize(900, 560);
    return graph;
  }
  static bool ShownOnLeftAxis(const TfrmGraphAnalysis& graph, int series) {
    const QList<QAbstractAxis*> axes = graph.dbcLapTimes->SeriesAt(series)->attachedAxes();
    return std::any_of(axes.begin(), axes.end(),
                       [](const QAbstractAxis* axis) { return axis->alignment() == Qt::AlignLeft; });
  }
  // The Weather chart with each of its five channels checked.
  static void ShowEveryWeatherChannel(TfrmGraphAnalysis& graph) {
    Click(graph, "mnuWeather");
    for (const char* channel :
         {"mnuAmbientTemp", "mnuTrackTemp", "mnuPressure", "mnuWindSpeed", "mnuHumidity"})
      Click(graph, channel);
  }
  // Every text around the plot (title, axis labels, legend) against the chart behind it.
  static void ExpectReadableTexts(TfrmGraphAnalysis& graph, const char* theme) {
    QChart& chart = *graph.dbcLapTimes->chart();
    chart.setTitleFont(test::Unsmoothed(chart.titleFont()));
    chart.legend()->setFont(test::Unsmoothed(chart.legend()->font()));
    QList<QColor> marks;
    for (QAbstractAxis* axis : chart.axes()) {
      axis->setLabelsFont(test::Unsmoothed(axis->labelsFont()));
      axis->setTitleFont(test::Unsmoothed(axis->titleFont()));
      marks << axis->linePenColor() << axis->gridLineColor();
    }
    for (const QLegendMarker* marker : chart.legend()->markers()) marks << marker->brush().color();
    const QImage picture = graph.dbcLapTimes->grab().toImage();
    const QRect plot = chart.plotArea().toAlignedRect();
    const QRect bands[] = {
        QRect(plot.left(), 0, plot.width(), plot.top() - 2),                     // title
        QRect(0, plot.top(), plot.left() - 10, plot.height()),                   // left axis
        QRect(plot.left(), plot.bottom() + 10, plot.width(), picture.height()),  // bottom axis
        QRect(plot.right() + 10, plot.top(), picture.width(), plot.height()),    // right axis, legend
    };
    int measured = 0;
    for (const QRect& band : bands) {
      const std::optional<test::TextContrast> contrast = test::MeasureTextContrast(picture, band, marks);
      if (!contrast) continue;
      ++measured;
      EXPECT_GE(contrast->ratio, kReadableContrastRatio)
          << theme << " band " << band.x() << "," << band.y() << " " << band.width() << "x" << band.height()
          << " " << std::hex << contrast->text << " on " << contrast->background;
    }
    EXPECT_GE(measured, 3) << theme;
  }

  QStringList cars_;
};

TEST_F(GraphWindowUseTest, WeatherOverAGapChartKeepsTheCarsOnTheLeftAxisAndOneTimeOfDay) {
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, cars_);
  ShowEveryWeatherChannel(graph);
  const QList<ChartSeries>& weather = graph.Graph.Chart.Series;
  ASSERT_EQ(weather.size(), 5);
  ASSERT_GT(weather.at(0).Points.size(), 3) << "the race logs its weather";
  // Each channel its own colour, in the chart and in its legend.
  QSet<QRgb> colours;
  QSet<QRgb> legend;
  for (int i = 0; i < 5; ++i) colours.insert(graph.dbcLapTimes->SeriesAt(i)->color().rgb());
  for (const QLegendMarker* marker : graph.dbcLapTimes->chart()->legend()->markers())
    legend.insert(marker->brush().color().rgb());
  EXPECT_EQ(colours.size(), 5);
  EXPECT_EQ(legend, colours);

  // The gap chart of the three cars with the weather over it, against the time of day.
  Click(graph, "mnuGapAnalysis");
  const ChartModel& chart = graph.Graph.Chart;
  ASSERT_EQ(chart.Series.size(), 3 + 5);
  for (int car = 0; car < 3; ++car) {
    EXPECT_TRUE(chart.Series.at(car).Title.startsWith(cars_.at(car)));
    EXPECT_FALSE(chart.Series.at(car).OnRightAxis) << car;
    EXPECT_TRUE(ShownOnLeftAxis(graph, car)) << car;
    ASSERT_FALSE(chart.Series.at(car).Points.isEmpty());
  }
  EXPECT_TRUE(chart.Series.at(3 + 2).OnRightAxis) << "the pressure";
  QSet<QRgb> lines;
  for (int i = 0; i < chart.Series.size(); ++i) lines.insert(graph.dbcLapTimes->SeriesAt(i)->color().rgb());
  EXPECT_EQ(lines.size(), chart.Series.size()) << "no channel in the colour of a car";
  // One time base: the laps and the readings of this race share one afternoon, not 127 years.
  const auto [from, to] = chart.ShownRange(ChartDimension::X);
  EXPECT_LT(to - from, 0.5) << from << " to " << to;
  const double firstLap = chart.Series.at(0).Points.first().X;
  const QList<ChartPoint>& readings = chart.Series.at(3).Points;
  EXPECT_LT(std::abs(readings.first().X - firstLap), 0.1) << readings.first().X << " " << firstLap;
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_with_weather").isEmpty());
  for (const bool dark : {true, false}) {
    if (form_->mnuDarkTheme->isChecked() != dark) form_->mnuDarkTheme->trigger();
    QApplication::processEvents();
    ExpectReadableTexts(graph, dark ? "dark" : "light");
  }

  // Back to laps: no weather, and the cars stay on the left axis.
  Click(graph, "mnuVsLap");
  ASSERT_EQ(chart.Series.size(), 3);
  for (int car = 0; car < 3; ++car) {
    EXPECT_FALSE(chart.Series.at(car).OnRightAxis) << car;
    EXPECT_TRUE(ShownOnLeftAxis(graph, car)) << car;
  }
}

// Every car of the field and every weather channel laid over them draws in a colour clearly its own:
// no two cars a shade apart, no channel in a car's colour.
TEST_F(GraphWindowUseTest, EveryCarAndChannelDrawsInAColourClearlyItsOwn) {
  TfrmGraphAnalysis& graph = AddGraph();
  Click(graph, "mnuSelectAllCars");
  ShowEveryWeatherChannel(graph);
  Click(graph, "mnuGapAnalysis");
  const ChartModel& chart = graph.Graph.Chart;
  ASSERT_EQ(chart.Series.size(), Competitors.size() + 5);
  for (int i = 0; i < chart.Series.size(); ++i) {
    const TColor one = QColorToColor(graph.dbcLapTimes->SeriesAt(i)->color());
    for (int j = i + 1; j < chart.Series.size(); ++j) {
      const TColor other = QColorToColor(graph.dbcLapTimes->SeriesAt(j)->color());
      EXPECT_GE(ColourDistance(one, other), kDistinctColourDistance)
          << chart.Series.at(i).Title.toStdString() << " " << std::hex << ColorToRGB(one) << " and "
          << chart.Series.at(j).Title.toStdString() << " " << ColorToRGB(other);
    }
  }
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_all_cars_with_weather").isEmpty());
}

// The axis titles of the gap chart with every weather channel over it show whole, however long, inside
// the window: none cut short with "...".
TEST_F(GraphWindowUseTest, EveryAxisTitleShowsWhole) {
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, cars_);
  ShowEveryWeatherChannel(graph);
  Click(graph, "mnuGapAnalysis");
  QApplication::processEvents();
  const ChartView& view = *graph.dbcLapTimes;
  QStringList shown;
  for (const QGraphicsItem* item : view.scene()->items()) {
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    shown << text->toPlainText().simplified();
    EXPECT_TRUE(view.rect().contains(view.mapFromScene(text->sceneBoundingRect()).boundingRect()))
        << text->toPlainText().toStdString() << " outside the window";
  }
  const ChartModel& chart = graph.Graph.Chart;
  ASSERT_TRUE(chart.RightAxis.Title.contains("Humidity"));
  for (const QString& title : {chart.LeftAxis.Title, chart.RightAxis.Title, chart.BottomAxis.Title})
    EXPECT_TRUE(shown.contains(title.simplified()))
        << title.toStdString() << " in " << shown.join(" | ").toStdString();
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_weather_axis_titles").isEmpty());
}

// The weather lies on the time of day: after the Weather chart, the charts whose horizontal axis is laps
// or gaps (Average Laptimes, Tow Analysis) draw no weather series, and a chart against the time of day
// takes them again.
TEST_F(GraphWindowUseTest, WeatherStaysOffChartsThatDoNotRunOnTheTimeOfDay) {
  const QStringList channels = {"Ambient Temp", "Track Temp", "Barometric Pressure", "Wind Speed",
                                "Humidity"};
  const auto weatherSeries = [&channels](const ChartModel& chart) {
    int count = 0;
    for (const ChartSeries& series : chart.Series) count += channels.contains(series.Title) ? 1 : 0;
    return count;
  };
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, cars_);
  ShowEveryWeatherChannel(graph);
  const ChartModel& chart = graph.Graph.Chart;
  ASSERT_EQ(weatherSeries(chart), 5);
  for (const char* type : {"mnuAverageLaptimes", "mnuTowAnalysis"}) {
    SCOPED_TRACE(type);
    Click(graph, type);
    EXPECT_FALSE(chart.Series.isEmpty());
    EXPECT_EQ(weatherSeries(chart), 0);
    EXPECT_FALSE(chart.BottomAxis.DateTime);
    for (const ChartSeries& series : chart.Series)
      EXPECT_FALSE(series.XDateTime) << series.Title.toStdString();
  }
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_tow_after_weather").isEmpty());
  Click(graph, "mnuLapTimeAnalysis");
  Click(graph, "mnuvsTimeOfDay");
  EXPECT_EQ(weatherSeries(chart), 5);
}

TEST_F(GraphWindowUseTest, GapOnTrackLeavesOutTheCrossingsWithNobodyAhead) {
  FeedAll();
  DisplayTick();
  // The first crossings of the pit lines carry the time since the start as their gap.
  QStringList chosen;
  double largestFalseGap = 0;
  for (const TCompetitorInfo& car : Competitors) {
    for (const TLapTimes& lap : car.LapTimes) {
      for (const TCrossingInfo& crossing : lap.Crossings) {
        if (crossing.GapOnTrack <= 0 || crossing.GapOnTrack != crossing.ElapsedTime) continue;
        largestFalseGap =
            std::max(largestFalseGap, crossing.GapOnTrack / 1000.0 / LiveSessionInfo.TimeFactor);
        if (!chosen.contains(car.Number)) chosen << car.Number;
      }
    }
  }
  ASSERT_GT(largestFalseGap, 300) << "a pit line first crossed minutes into the race";
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, chosen);
  Click(graph, "mnuGapOnTrackAnalysis");
  for (const bool eachLine : {true, false}) {
    if (graph.Graph.Options.Checked("mnuGapAtEachLine") != eachLine) Click(graph, "mnuGapAtEachLine");
    double highest = 0;
    qsizetype points = 0;
    for (const ChartSeries& series : graph.Graph.Chart.Series) {
      highest = std::max(highest, series.MaxY());
      points += series.Points.size();
    }
    EXPECT_GT(points, 10) << eachLine;
    EXPECT_LT(highest, 120) << (eachLine ? "at each line" : "per lap") << ", not " << largestFalseGap;
  }
}

// "Pause" holds the chart and says so in the caption; un-paused, the caption loses the mark and the
// chart catches up with the laps run meanwhile.
TEST_F(GraphWindowUseTest, PauseMarksTheCaptionUntilTheChartRunsAgain) {
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, cars_);
  Click(graph, "mnuLapTimeAnalysis");
  const QString caption = graph.windowTitle();
  const qsizetype before = graph.Graph.Chart.Series.at(0).Points.size();
  Click(graph, "mnuPause");
  EXPECT_EQ(graph.windowTitle(), caption + " (PAUSED)");
  FeedAll();
  DisplayTick();
  EXPECT_EQ(graph.Graph.Chart.Series.at(0).Points.size(), before) << "held while paused";
  EXPECT_TRUE(graph.windowTitle().endsWith("(PAUSED)"));
  Click(graph, "mnuPause");
  EXPECT_EQ(graph.windowTitle(), caption);
  EXPECT_GT(graph.Graph.Chart.Series.at(0).Points.size(), before) << "the laps run while paused";
}

TEST_F(GraphWindowUseTest, TheCaptionFollowsTheChartTypeAlsoAfterARestart) {
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, cars_);
  const struct {
    const char* item;
    const char* caption;
  } kTypes[] = {
      {"mnuGapOnTrackAnalysis", "Gap On Track Analysis"},
      {"mnuGapToLeaderAnalysis", "Gap To Leader Analysis"},
      {"mnuSectionAnalysis", "Section Time Chart"},
      {"mnuWeather", "Weather"},
      {"mnuLapTimeAnalysis", "Laptime Chart"},
      {"mnuTowAnalysis", "Tow Analysis"},
      {"mnuWeather", "Weather"},
  };
  for (const auto& type : kTypes) {
    Click(graph, type.item);
    EXPECT_EQ(graph.windowTitle(), type.caption) << type.item;
  }
  ExitSavingSettings();
  Start();
  ASSERT_FALSE(GraphWindows.isEmpty());
  const TfrmGraphAnalysis& again = *GraphWindows.last();
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(again.Graph.Options.Checked("mnuWeather"));
  EXPECT_EQ(again.windowTitle(), "Weather");
}

}  // namespace
}  // namespace tarvik
