// The lap windows refreshed lap by lap against the same windows built from scratch at the end: a lap
// chart graph opened late and a gap chart of 60 cars, their charts and what their views show, and the
// lap chart table and grid filled lap by lap.
#include <QMap>
#include <QXYSeries>
#include <functional>
#include <optional>
#include <utility>

#include "common/widgets/grid_cells.h"
#include "graph_race_fixture.h"
#include "graphs/chart_view.h"
#include "graphs/lap_chart_fill.h"
#include "graphs/lap_chart_graph_data.h"

namespace tarvik {
namespace {

constexpr int kCars = 60;
constexpr int kLaps = 12;

class IncrementalChartsTest : public GraphRaceTest {
 protected:
  // Decodes the race 50 messages per drain; `afterLap` runs after each drain in which a lap was
  // completed, with the lap chart table brought up to date first, as the main window does.
  void DecodeByDrains(const std::function<void(double share)>& afterLap) {
    OpenDatabases();
    FeedSimOptions options;
    options.seed = 7;
    options.cars = kCars;
    options.laps = kLaps;
    const FeedSimSession session = FeedSimulator(options).Generate();
    TKastrow decoder;
    decoder.LoadSettings(DataFolder + QStringLiteral("kastrow.ini"));
    QByteArray buffer;
    for (qsizetype i = 0; i < session.events.size(); ++i) {
      buffer += session.events.at(i).line;
      if (i % 50 != 49 && i + 1 != session.events.size()) continue;
      SessionDatabase.Begin();
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
      SessionDatabase.Commit();
      if (!LapCompleted) continue;
      LapCompleted = false;
      UpdateLapChartData(false);
      afterLap(double(i + 1) / double(session.events.size()));
    }
    ASSERT_EQ(decoder.ErrorCount, 0) << decoder.ResultText.toStdString();
  }

  // Each series' points and what the view shows of them, by series name (a chart opened at another
  // time lists the cars in another order).
  static QMap<QString, std::pair<QList<ChartPoint>, QList<QPointF>>> PointsOf(const ChartModel& chart,
                                                                              const ChartView& view) {
    QMap<QString, std::pair<QList<ChartPoint>, QList<QPointF>>> points;
    for (int i = 0; i < chart.Series.size(); ++i) {
      const QXYSeries* shown = view.SeriesAt(i);
      points.insert(chart.Series.at(i).Name,
                    {chart.Series.at(i).Points, shown ? shown->points() : QList<QPointF>()});
    }
    return points;
  }
};

TEST_F(IncrementalChartsTest, LateOpenedChartsHoldWhatARebuildHolds) {
  std::optional<LapChartGraphData> lapChart;
  ChartView lapChartView;
  GraphAnalysis gapChart;
  gapChart.Options.Check(QStringLiteral("mnuGapAnalysis"));
  gapChart.Options.Check(QStringLiteral("mnuSelectAllCars"));
  ChartView gapChartView;
  GridCells texts(2, 5);
  LapChartGrid grid(texts);
  DecodeByDrains([&](double share) {
    grid.Fill();
    RefreshChart(gapChart, std::nullopt);
    gapChartView.Show(gapChart.Chart);
    if (share < 0.5) return;
    if (!lapChart) {
      lapChart.emplace();
      lapChart->AddAllCars(false);
      lapChartView.Show(lapChart->Chart());
      return;
    }
    const QList<int> changed = lapChart->Refresh(false);
    for (int series = 0; series < changed.size(); ++series)
      lapChartView.UpdateSeries(lapChart->Chart(), series, changed[series]);
  });
  ASSERT_TRUE(lapChart);
  ASSERT_EQ(gapChart.Chart.Series.size(), kCars);

  LapChartGraphData rebuiltLapChart;
  rebuiltLapChart.AddAllCars(false);
  ChartView rebuiltLapChartView;
  rebuiltLapChartView.Show(rebuiltLapChart.Chart());
  EXPECT_EQ(PointsOf(lapChart->Chart(), lapChartView),
            PointsOf(rebuiltLapChart.Chart(), rebuiltLapChartView));
  // "Add All Cars" reads the log in one pass; car by car through the index, as "Add Car" reads it, the
  // lines hold the same positions, overall and in class.
  for (const bool classPositions : {false, true}) {
    LapChartGraphData allCars;
    allCars.AddAllCars(classPositions);
    LapChartGraphData carByCar;
    for (const ChartSeries& series : allCars.Chart().Series)
      carByCar.AddToLapChart(series.Name.mid(4), classPositions);
    ASSERT_EQ(carByCar.Chart().Series.size(), kCars);
    for (int series = 0; series < kCars; ++series) {
      if (!classPositions) {
        EXPECT_FALSE(allCars.Chart().Series.at(series).Points.isEmpty());
      }
      EXPECT_EQ(allCars.Chart().Series.at(series).Points, carByCar.Chart().Series.at(series).Points)
          << series << ' ' << classPositions;
    }
  }

  GraphAnalysis rebuiltGapChart;
  rebuiltGapChart.Options.Check(QStringLiteral("mnuGapAnalysis"));
  rebuiltGapChart.Options.Check(QStringLiteral("mnuSelectAllCars"));
  RefreshChart(rebuiltGapChart, std::nullopt);
  ChartView rebuiltGapChartView;
  rebuiltGapChartView.Show(rebuiltGapChart.Chart);
  EXPECT_EQ(PointsOf(gapChart.Chart, gapChartView), PointsOf(rebuiltGapChart.Chart, rebuiltGapChartView));

  // The lap chart table and grid filled lap by lap hold what one fill of the whole race holds (lap 0,
  // the start, is no lap any car stores a place in).
  const QList<QList<TLapInfo>> filled = LapPositions;
  LapPositions.clear();
  UpdateLapChartData(false);
  ASSERT_EQ(LapPositions.size(), filled.size());
  for (qsizetype lap = 1; lap < filled.size(); ++lap) {
    for (qsizetype place = 0; place < filled.at(lap).size(); ++place)
      EXPECT_EQ(LapPositions.at(lap).value(place).Number, filled.at(lap).at(place).Number)
          << lap << ' ' << place;
  }
  GridCells rebuiltTexts(2, 5);
  LapChartGrid rebuiltGrid(rebuiltTexts);
  rebuiltGrid.Fill();
  ASSERT_EQ(texts.ColCount(), rebuiltTexts.ColCount());
  for (int col = 2; col < texts.ColCount(); ++col) {
    for (int row = 0; row < rebuiltTexts.RowCount(); ++row)
      EXPECT_EQ(texts.Cell(col, row), rebuiltTexts.Cell(col, row)) << col << ' ' << row;
  }
}

}  // namespace
}  // namespace tarvik
