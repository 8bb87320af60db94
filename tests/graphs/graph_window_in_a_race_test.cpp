// The graph window opened with "Add Graph" from the main window during a race fed through it, and
// driven through its menu: a car's reference lines wear the colour its line ends with while the leader's
// lap lines keep theirs, the Weather chart reads clock times, every tick label shows whole at the
// window's own size, each weather channel keeps one colour from chart to chart, and the gap on track at
// each line names the lap and line of its crossings on its axis (screenshots saved).
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QSet>
#include <QXYSeries>

#include "artifacts.h"
#include "fed_graph_race_test.h"
#include "graphs/chart_view.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/weather_series.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

const char* const kChannels[] = {"mnuAmbientTemp", "mnuTrackTemp", "mnuPressure", "mnuWindSpeed",
                                 "mnuHumidity"};

class GraphWindowInARaceTest : public test::FedGraphRaceTest {
 protected:
  // A new graph window at the size it opens with.
  TfrmGraphAnalysis& AddGraph() {
    Item("mnuAddGraph")->trigger();
    QApplication::processEvents();
    return *GraphWindows.last();
  }
  // The first cars of the running order (its places without a car passed over).
  static QStringList LeadingCars(int count) {
    QStringList cars;
    for (qsizetype place = 1; place < ViewRunningOrder->size() && cars.size() < count; ++place) {
      const int32_t slot = ViewRunningOrder->at(place).Slot;
      if (slot >= 0 && slot < ViewCompetitors->size() && !ViewCompetitors->at(slot).Number.isEmpty())
        cars << ViewCompetitors->at(slot).Number;
    }
    EXPECT_EQ(cars.size(), count);
    return cars;
  }
  // The texts the chart shows as a screen shot holds them (an axis taken off the chart goes at once,
  // as the program's event loop has it).
  static QList<const QGraphicsTextItem*> ShownTexts(const TfrmGraphAnalysis& graph) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<const QGraphicsTextItem*> shown;
    for (const QGraphicsItem* item : graph.dbcLapTimes->scene()->items()) {
      const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
      if (text && text->isVisible() && !text->toPlainText().isEmpty()) shown << text;
    }
    return shown;
  }
  // The tick labels of the bottom axis: the texts below the plot.
  static QStringList BottomLabels(const TfrmGraphAnalysis& graph) {
    const qreal plotBottom = graph.dbcLapTimes->chart()->plotArea().bottom();
    QStringList labels;
    for (const QGraphicsTextItem* text : ShownTexts(graph)) {
      const QRectF place = text->sceneBoundingRect();
      if (place.top() >= plotBottom && text->toPlainText() != graph.Graph.Chart.BottomAxis.Title)
        labels << text->toPlainText();
    }
    return labels;
  }
  static void ExpectNothingCutShort(const TfrmGraphAnalysis& graph, const char* chart) {
    int shown = 0;
    for (const QGraphicsTextItem* text : ShownTexts(graph)) {
      ++shown;
      EXPECT_FALSE(text->toPlainText().endsWith("...") || text->toPlainText().contains(QChar(0x2026)))
          << chart << ": " << text->toPlainText().toStdString();
    }
    EXPECT_GT(shown, 8) << chart;
  }
  // The colours a picture holds.
  static QSet<QRgb> Colours(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < rgb.width(); ++x) colours.insert(line[x]);
    }
    return colours;
  }
};

// Three cars of one colour, as their entries give it, are drawn apart; the last one's virtual car, its
// lap-down lines and the laps its lines are extrapolated by take the colour its line ends with, and
// the leader's lap lines stay black on the light chart.
TEST_F(GraphWindowInARaceTest, ACarsReferenceLinesWearTheColourItsLineEndsWith) {
  const QStringList cars = LeadingCars(3);
  const TColor entryColour = RGBToColor(255, 128, 0);
  for (const QString& car : cars) Competitors[FindCompetitor(car)].CarColor = entryColour;
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, cars);
  Click(graph, "mnuGapAnalysis");
  dialogs_.QueueInput("60");  // an average lap every car falls behind of: lap-down lines to draw
  Click(graph, "mnuvsAverageLap");
  dialogs_.QueueInput("2");
  Click(graph, "mnuExtrapolateLaps");
  // A car drawn apart from the first, out on track, so that its lines are extrapolated.
  QString car;
  for (const QString& number : cars.mid(1)) {
    const TCompetitorInfo& info = ViewCompetitors->at(FindCompetitor(number));
    if (car.isEmpty() && info.Status == "Active" && info.LapTime > 0) car = number;
  }
  ASSERT_FALSE(car.isEmpty());
  const int index = static_cast<int>(cars.indexOf(car));
  for (const char* offset : {"1.5", "L"}) {
    dialogs_.QueueInput(car);
    dialogs_.QueueInput(offset);
    Click(graph, "mnuAddVirtualCar");
  }
  Click(graph, "mnuLapBehindLeader");
  ASSERT_EQ(graph.Graph.VirtualCars, QStringList({car + "G1.5", car + "L", "L"}));

  const ChartModel& chart = graph.Graph.Chart;
  ASSERT_TRUE(chart.Series.at(index).Title.startsWith(car));
  const TColor colour = chart.Series.at(index).Color.value();
  EXPECT_NE(colour, entryColour) << "a second car of the colour takes another";
  const int laps = ViewCompetitors->at(FindCompetitor(car)).Laps;
  int carLines = 0;
  int leaderLines = 0;
  int extrapolated = 0;
  for (int i = index; i < chart.Series.size(); ++i) {
    if (i > index && i < cars.size()) continue;  // the cars' own lines
    const ChartSeries& line = chart.Series.at(i);
    const QColor shown = graph.dbcLapTimes->SeriesAt(i)->color();
    if (line.Title.endsWith("-Lap")) {
      ++leaderLines;
      EXPECT_EQ(line.Color, kBlack) << line.Title.toStdString();
      EXPECT_EQ(shown.rgb(), QColor(Qt::black).rgb()) << line.Title.toStdString();
      continue;
    }
    ASSERT_TRUE(line.Title.startsWith(car)) << line.Title.toStdString();
    carLines += i > index ? 1 : 0;
    EXPECT_EQ(line.Color, colour) << line.Title.toStdString();
    EXPECT_EQ(QColorToColor(shown), colour) << line.Title.toStdString();
    for (const ChartPoint& point : line.Points) {
      if (point.X <= laps) continue;
      ++extrapolated;
      EXPECT_EQ(ShownPointColor(point.Color, colour), BrightenColor(colour, 50))
          << line.Title.toStdString() << " lap " << point.X;
    }
  }
  EXPECT_GE(carLines, 3) << "the virtual car and two lap-down lines at least";
  EXPECT_GE(leaderLines, 2);
  EXPECT_GT(extrapolated, 2);
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_reference_lines").isEmpty());
}

// At the size the window opens with, the Weather chart's time axis reads clock times, and no tick label
// of it or of the charts drawn against laps and the time of day is cut short.
TEST_F(GraphWindowInARaceTest, TickLabelsReadWholeAtTheWindowsOwnSize) {
  TfrmGraphAnalysis& graph = AddGraph();
  ASSERT_EQ(graph.size(), QSize(547, 521));
  Click(graph, "mnuWeather");
  for (const char* channel : kChannels) Click(graph, channel);
  ASSERT_FALSE(graph.Graph.Chart.Series.isEmpty());
  const QStringList times = BottomLabels(graph);
  EXPECT_GE(times.size(), 3) << times.join(" | ").toStdString();
  static const QRegularExpression kClock(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d$"));
  for (const QString& label : times) EXPECT_TRUE(kClock.match(label).hasMatch()) << label.toStdString();
  ExpectNothingCutShort(graph, "Weather");
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_weather_default_size").isEmpty());

  ChooseCars(graph, LeadingCars(3));
  Click(graph, "mnuGapAnalysis");
  ExpectNothingCutShort(graph, "Gap Analysis vs Time Of Day");
  Click(graph, "mnuLapTimeAnalysis");
  Click(graph, "mnuVsLap");
  ExpectNothingCutShort(graph, "Lap Times vs Lap");
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_laptimes_default_size").isEmpty());
}

// A weather channel draws in one colour whatever the chart it lies over and the cars on it.
TEST_F(GraphWindowInARaceTest, EachWeatherChannelKeepsItsColourFromChartToChart) {
  TfrmGraphAnalysis& graph = AddGraph();
  graph.resize(900, 560);
  Click(graph, "mnuWeather");
  for (const char* channel : kChannels) Click(graph, channel);
  const QStringList titles = {"Ambient Temp", "Track Temp", "Barometric Pressure", "Wind Speed", "Humidity"};
  // Each channel's colour on screen in the chart now shown, found by the channel's title.
  const auto channelColours = [&graph, &titles] {
    QList<QColor> colours;
    for (const QString& title : titles) {
      QColor colour;
      for (int i = 0; i < graph.Graph.Chart.Series.size(); ++i) {
        if (graph.Graph.Chart.Series.at(i).Title == title) colour = graph.dbcLapTimes->SeriesAt(i)->color();
      }
      colours << colour;
    }
    return colours;
  };
  const QList<QColor> weather = channelColours();
  for (const QColor& colour : weather) ASSERT_TRUE(colour.isValid());
  const QSet<QRgb> alone = Colours(graph.grab().toImage());
  for (const char* type : {"mnuGapAnalysis", "mnuLapTimeAnalysis"}) {
    for (const QStringList& cars : {LeadingCars(3), LeadingCars(6)}) {
      ChooseCars(graph, cars);
      Click(graph, type);
      if (!graph.Graph.Options.Checked("mnuvsTimeOfDay")) Click(graph, "mnuvsTimeOfDay");
      const QList<QColor> over = channelColours();
      for (int channel = 0; channel < titles.size(); ++channel) {
        EXPECT_EQ(over.at(channel).rgb(), weather.at(channel).rgb())
            << type << " with " << cars.size() << " cars: " << titles.at(channel).toStdString();
      }
      // The screen shot draws each channel in the colour it had alone.
      const QSet<QRgb> picture = Colours(graph.grab().toImage());
      for (int channel = 0; channel < titles.size(); ++channel) {
        EXPECT_EQ(picture.contains(weather.at(channel).rgb()), alone.contains(weather.at(channel).rgb()))
            << type << ": " << titles.at(channel).toStdString();
      }
    }
  }
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_laptimes_with_weather").isEmpty());
}

// "Gap At Each Line" by lap: the bottom axis names the leader's lap and the timing line of the
// crossings ("12-SF"), each label whole and clear of the others.
TEST_F(GraphWindowInARaceTest, GapOnTrackAtEachLineNamesLapAndLineOnItsAxis) {
  ASSERT_GT(TrackData.TimeLines.size(), 3);
  TfrmGraphAnalysis& graph = AddGraph();
  ChooseCars(graph, LeadingCars(3).mid(1));
  Click(graph, "mnuGapOnTrackAnalysis");
  if (!graph.Graph.Options.Checked("mnuVsLap")) Click(graph, "mnuVsLap");
  Click(graph, "mnuGapAtEachLine");
  FeedUpTo(race_.events.size() * 7 / 8);  // the next laps draw the chart with the new choice
  DisplayTick();
  QApplication::processEvents();

  QStringList lineNames;
  for (const TTimeLine& line : TrackData.TimeLines) lineNames << QRegularExpression::escape(line.Name);
  const QRegularExpression lapAndLine(QStringLiteral("^\\d+-(%1)$").arg(lineNames.join(u'|')));
  const QStringList labels = BottomLabels(graph);
  EXPECT_GE(labels.size(), 3) << labels.join(" | ").toStdString();
  for (const QString& label : labels) EXPECT_TRUE(lapAndLine.match(label).hasMatch()) << label.toStdString();
  QList<const QGraphicsTextItem*> shown;
  for (const QGraphicsTextItem* text : ShownTexts(graph)) {
    if (labels.contains(text->toPlainText())) shown << text;
  }
  for (int i = 0; i < shown.size(); ++i) {
    for (int j = i + 1; j < shown.size(); ++j) {
      // Turned labels' boxes overlap at their corners; their middles stand apart.
      const QRectF one = shown.at(i)->sceneBoundingRect();
      const QRectF other = shown.at(j)->sceneBoundingRect();
      EXPECT_GT(std::abs(one.center().x() - other.center().x()), one.height() / 2)
          << shown.at(i)->toPlainText().toStdString() << " and " << shown.at(j)->toPlainText().toStdString();
    }
  }
  ExpectNothingCutShort(graph, "Gap On Track at each line");
  EXPECT_FALSE(test::SaveArtifact(graph.grab().toImage(), "graph_gap_on_track_each_line").isEmpty());
}

}  // namespace
}  // namespace tarvik
