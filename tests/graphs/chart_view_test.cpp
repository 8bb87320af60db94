// The chart view's partial update (the lap chart graph's refresh after a lap), the lines it draws, their
// clicks and its automatic series colours.
#include "graphs/chart_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QValueAxis>
#include <QXYSeries>
#include <optional>
#include <utility>

namespace tarvik {
namespace {

ChartSeries Line(const QString& name, std::initializer_list<std::pair<double, double>> points) {
  ChartSeries series{.Name = name, .Title = name};
  for (const auto& [x, y] : points) series.Points.append({.X = x, .Y = y});
  return series;
}

QList<QPointF> AsShown(const ChartSeries& series) {
  QList<QPointF> points;
  for (const ChartPoint& point : series.Points) points.append(QPointF(point.X, point.Y));
  return points;
}

TEST(ChartViewTest, UpdateSeriesReplacesOnlyTheChangedTailOfOneSeries) {
  ChartModel chart;
  chart.Series = {Line("a", {{1, 3}, {2, 2}}), Line("b", {{1, 1}})};
  ChartView view;
  view.Show(chart);

  // "a" gets a new last lap and its lap 2 corrected; "b" changes too but is not updated.
  chart.Series[0] = Line("a", {{1, 3}, {2, 1}, {3, 1}});
  chart.Series[1] = Line("b", {{1, 1}, {2, 3}});
  view.UpdateSeries(chart, 0, 1);
  EXPECT_EQ(view.LineAt(0), AsShown(chart.Series[0]));
  EXPECT_EQ(view.Shown().Series[0].Points, chart.Series[0].Points) << "the painted copy follows";
  EXPECT_EQ(view.LineAt(1).size(), 1);
  EXPECT_EQ(view.Shown().Series[1].Points.size(), 1);

  const auto* bottom = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Horizontal).first());
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->max(), 2);
  view.ScaleAxes();
  EXPECT_EQ(bottom->max(), 3) << "the axes take in the new lap";

  const std::pair<int, int> outOfRange[] = {{-1, 0}, {2, 0}};
  for (const auto& [series, from] : outOfRange) view.UpdateSeries(chart, series, from);
  view.UpdateSeries(chart, 1, 99);
  EXPECT_EQ(view.LineAt(1), AsShown(chart.Series[1])) << "a start beyond the end appends";
}

ChartSeries LineThrough(const QList<QPointF>& points) {
  ChartSeries series{.Name = QStringLiteral("a"), .Title = QStringLiteral("a")};
  for (const QPointF& point : points) series.Points.append({.X = point.x(), .Y = point.y()});
  return series;
}

// The view keeps points of its own: after a show the chart's points are shared with nothing, so that a
// builder continuing them edits them in place, and the view holds the chart's points however they
// changed.
TEST(ChartViewTest, AShownChartSharesNoPointsWithTheView) {
  ChartModel chart;
  chart.Series = {LineThrough({{1, 1}, {2, 2}, {3, 1}})};
  ChartView view;
  const struct {
    const char* name;
    void (*change)(QList<ChartPoint>&);
  } cases[] = {
      {"shown first", [](QList<ChartPoint>&) {}},
      {"unchanged", [](QList<ChartPoint>&) {}},
      {"a new lap after", [](QList<ChartPoint>& points) { points.append({.X = 4, .Y = 3}); }},
      {"a new lap before", [](QList<ChartPoint>& points) { points.prepend({.X = 0, .Y = 2}); }},
      {"the last laps drawn again", [](QList<ChartPoint>& points) { points[3].Y = 5; }},
  };
  for (const auto& c : cases) {
    c.change(chart.Series[0].Points);
    view.Show(chart);
    EXPECT_TRUE(chart.Series[0].Points.isDetached()) << c.name;
    EXPECT_EQ(view.Shown().Series[0].Points, chart.Series[0].Points) << c.name;
    EXPECT_EQ(view.LineAt(0), AsShown(chart.Series[0])) << c.name;
  }
}

TEST(ChartViewTest, EachLineIsDrawnLessThePointsInsideAFlatRun) {
  struct Case {
    const char* name;
    QList<QPointF> points, line;
  };
  const Case cases[] = {
      {"a run between two changes",
       {{1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 1}},
       {{1, 3}, {2, 2}, {4, 2}, {5, 1}}},
      {"runs at both ends keep their ends",
       {{1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}},
       {{1, 2}, {3, 2}, {4, 1}, {6, 1}}},
      {"a point back along the run turns the line", {{1, 2}, {5, 2}, {3, 2}}, {{1, 2}, {5, 2}, {3, 2}}},
      {"a run drawn right to left", {{3, 2}, {2, 2}, {1, 2}}, {{3, 2}, {1, 2}}},
      {"no run", {{1, 1}, {2, 2}, {3, 1}}, {{1, 1}, {2, 2}, {3, 1}}},
      {"one point", {{1, 2}}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    ChartModel chart;
    chart.Series = {LineThrough(c.points)};
    ChartView view;
    view.Show(chart);
    EXPECT_EQ(view.LineAt(0), c.line) << c.name;
    EXPECT_EQ(view.Shown().Series[0].Points, chart.Series[0].Points)
        << c.name << ": the pointers keep every point";
  }

  // New laps that lengthen the last run take its former end out of the line, through a refresh's
  // update as through a whole show; a new lap at another height keeps it.
  ChartModel chart;
  chart.Series = {LineThrough({{1, 3}, {2, 2}})};
  ChartView view;
  view.Show(chart);
  chart.Series = {LineThrough({{1, 3}, {2, 2}, {3, 2}})};
  view.UpdateSeries(chart, 0, 2);
  EXPECT_EQ(view.LineAt(0), QList<QPointF>({{1, 3}, {2, 2}, {3, 2}}));
  chart.Series = {LineThrough({{1, 3}, {2, 2}, {3, 2}, {4, 2}})};
  view.UpdateSeries(chart, 0, 3);
  EXPECT_EQ(view.LineAt(0), QList<QPointF>({{1, 3}, {2, 2}, {4, 2}}));
  chart.Series = {LineThrough({{1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}})};
  view.Show(chart);
  EXPECT_EQ(view.LineAt(0), QList<QPointF>({{1, 3}, {2, 2}, {5, 2}, {6, 1}}));
}

// Pointers lie over the lines in each point's own colour while their series shows them, and go when it
// stops.
TEST(ChartViewTest, PointersArePaintedOnlyWhileTheirSeriesShowsThem) {
  ChartModel chart;
  chart.Series = {LineThrough({{1, 1}, {2, 2}, {3, 1}})};
  chart.Series[0].Color = 0xFF0000;            // blue
  chart.Series[0].Points[1].Color = 0x0000FF;  // red
  chart.Series[0].PointSize = 6;
  ChartView view;
  view.resize(400, 300);
  for (const bool shown : {false, true, false}) {
    chart.Series[0].PointsVisible = shown;
    view.Show(chart);
    const QImage picture = view.Picture();
    const QPoint pointer = view.chart()->mapToPosition(QPointF(2, 2), view.SeriesAt(0)).toPoint();
    EXPECT_EQ(picture.pixelColor(pointer) == QColor(Qt::red), shown) << shown;
  }
}

// A refresh that draws a series' last points again, changed, or changes a point the pointer picture
// holds, leaves no pointer of the former points: the view paints what a view shown the new chart at once
// paints (the axes fixed, so that only the points change).
TEST(ChartViewTest, ARefreshThatChangesPointsPaintsWhatAFreshViewPaints) {
  const auto showAll = [](ChartView& view, const ChartModel& chart) {
    view.resize(400, 300);
    view.Show(chart);
    return view.Picture();
  };
  ChartModel chart;
  chart.BottomAxis.SetMinimum(0);
  chart.BottomAxis.SetMaximum(30);
  chart.LeftAxis.SetMinimum(0);
  chart.LeftAxis.SetMaximum(10);
  ChartSeries series = LineThrough({});
  for (int x = 1; x <= 20; ++x) series.Points.append({.X = double(x), .Y = double(x % 5 + 1)});
  series.PointsVisible = true;
  series.PointSize = 4;
  series.Color = 0xFF0000;
  chart.Series = {series};
  ChartView view;
  showAll(view, chart);
  const struct {
    const char* name;
    int changedFrom;
  } cases[] = {{"the last points", 17}, {"a point the picture holds", 3}};
  for (const auto& c : cases) {
    QList<ChartPoint>& points = chart.Series[0].Points;
    for (qsizetype i = c.changedFrom; i < points.size(); ++i) points[i].Y = 9 - points[i].Y;
    points.append({.X = double(points.size() + 1), .Y = 8, .Color = 0x0000FF});
    const QImage refreshed = showAll(view, chart);
    ChartView fresh;
    EXPECT_EQ(refreshed, showAll(fresh, chart)) << c.name;
  }
}

// A line refreshed lap by lap keeps its settled segments in a picture and draws its newest ones at each
// repaint; whichever end it grows at, a refresh paints what a view shown the new chart at once paints,
// also after a refresh that changed a segment the picture holds.
TEST(ChartViewTest, ALineRefreshedLapByLapPaintsWhatAFreshViewPaints) {
  const auto picture = [](ChartView& view, const ChartModel& chart) {
    view.resize(400, 300);
    view.Show(chart);
    return view.Picture();
  };
  const auto lapsTo = [](int last, bool newestFirst, double base) {
    ChartSeries series = LineThrough({});
    series.PenWidth = 2;
    for (int lap = 1; lap <= last; ++lap) {
      // Flat runs of three laps, which the line draws as one segment.
      const ChartPoint point{.X = double(lap), .Y = base + (lap / 3) % 4};
      if (newestFirst) {
        series.Points.prepend(point);
      } else {
        series.Points.append(point);
      }
    }
    return series;
  };
  for (const bool newestFirst : {false, true}) {
    ChartModel chart;
    chart.BottomAxis.SetMinimum(0);
    chart.BottomAxis.SetMaximum(60);
    chart.LeftAxis.SetMinimum(0);
    chart.LeftAxis.SetMaximum(10);
    ChartView view;
    for (int lap = 30; lap <= 50; ++lap) {
      // Two cars apart, one losing laps to the other.
      chart.Series = {lapsTo(lap, newestFirst, 1), lapsTo(lap / 2, newestFirst, 6)};
      chart.Series[0].Color = 0xFF0000;
      chart.Series[1].Color = 0x00FF00;
      if (lap == 45) chart.Series[0].Points[newestFirst ? 30 : 10].Y = 5;  // a held segment changes
      const QImage refreshed = picture(view, chart);
      ChartView fresh;
      ASSERT_EQ(refreshed, picture(fresh, chart)) << "newest first " << newestFirst << ", lap " << lap;
    }
  }
}

// A click on a line picks the series drawn there, the one drawn last where lines cross, with the point
// clicked; a click beside the lines picks none. The click comes at the button's release.
TEST(ChartViewTest, AClickOnALinePicksTheSeriesDrawnThere) {
  ChartModel chart;
  chart.Series = {LineThrough({{0, 0}, {10, 10}}), LineThrough({{0, 10}, {10, 0}})};
  chart.BottomAxis.SetMinimum(0);
  chart.BottomAxis.SetMaximum(10);
  chart.LeftAxis.SetMinimum(0);
  chart.LeftAxis.SetMaximum(10);
  ChartView view;
  view.resize(400, 300);
  view.Show(chart);
  view.Picture();  // lays the chart out
  std::optional<std::pair<int, ChartPoint>> clicked;
  int clicks = 0;
  QObject::connect(&view, &ChartView::SeriesClicked,
                   [&](int index, const ChartPoint& point, Qt::KeyboardModifiers) {
                     clicked.emplace(index, point);
                     ++clicks;
                   });
  const auto press = [&](const QPointF& value, std::initializer_list<QEvent::Type> events) {
    clicked.reset();
    const QPointF at = view.chart()->mapToPosition(value, view.SeriesAt(0));
    for (const QEvent::Type type : events) {
      QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(view.viewport(), &event);
    }
    return clicked ? clicked->first : -1;
  };
  const auto click = [&](const QPointF& value) {
    return press(value, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
  };
  const struct {
    const char* name;
    QPointF at;
    int series;
  } cases[] = {
      {"on the first line", {2, 2}, 0},
      {"on the second line", {2, 8}, 1},
      {"where they cross", {5, 5}, 1},
      {"beside both", {2, 5}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(click(c.at), c.series) << c.name;
    if (clicked) {
      EXPECT_NEAR(clicked->second.X, c.at.x(), 0.1) << c.name;
      EXPECT_NEAR(clicked->second.Y, c.at.y(), 0.1) << c.name;
    }
  }
  // A double click clicks the line twice, as a Shift click toggles the line's highlight.
  clicks = 0;
  press({2, 2}, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                 QEvent::MouseButtonRelease});
  EXPECT_EQ(clicks, 2);
}

TEST(ChartViewTest, ASeriesWithoutItsOwnColourTakesTheChartsAutomaticOne) {
  ChartModel chart;
  chart.Series = {Line("a", {{1, 1}}), Line("b", {{1, 2}})};
  chart.Series[1].Color = 0x0000FF;  // red
  ChartView view;
  view.Show(chart);
  EXPECT_NE(view.SeriesAt(0)->pen().color(), QColor(Qt::black));
  EXPECT_EQ(view.SeriesAt(1)->pen().color(), QColor(Qt::red));
}

}  // namespace
}  // namespace tarvik
