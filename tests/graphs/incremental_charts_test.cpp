// The lap windows refreshed lap by lap against the same windows built from scratch at the end: a lap
// chart graph opened late and a gap chart of 60 cars, their charts and what their views show, the lap
// chart table and grid filled lap by lap, and every chart type of the graph window refreshed after
// each drain.
#include <QCoreApplication>
#include <QImage>
#include <QMap>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "artifacts.h"
#include "common/widgets/grid_cells.h"
#include "graph_race_fixture.h"
#include "graphs/chart_option_rules.h"
#include "graphs/chart_view.h"
#include "graphs/lap_chart_fill.h"
#include "graphs/lap_chart_graph_data.h"

namespace tarvik {
namespace {

constexpr int kCars = 60;
constexpr int kLaps = 12;

class IncrementalChartsTest : public GraphRaceTest {
 protected:
  // A simulated race of `cars` x `laps`, with a telemetry message per car every `telemetryMs` (0: none).
  static FeedSimOptions Race(int cars, int laps, int telemetryMs = 0) {
    FeedSimOptions options;
    options.seed = 7;
    options.cars = cars;
    options.laps = laps;
    options.telemetryMs = telemetryMs;
    return options;
  }

  // Decodes the race `drainSize` messages per drain; `afterDrain` runs after each drain, told whether
  // a lap was completed in it, with the lap chart table brought up to date first after such a drain,
  // as the main window does.
  void DecodeByDrains(const FeedSimOptions& options, int drainSize,
                      const std::function<void(bool lapCompleted, double share)>& afterDrain) {
    OpenDatabases();
    const FeedSimSession session = FeedSimulator(options).Generate();
    TKastrow decoder;
    decoder.LoadSettings(DataFolder + QStringLiteral("kastrow.ini"));
    QByteArray buffer;
    for (qsizetype i = 0; i < session.events.size(); ++i) {
      buffer += session.events.at(i).line;
      if ((i + 1) % drainSize != 0 && i + 1 != session.events.size()) continue;
      SessionDatabase.Begin();
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
      SessionDatabase.Commit();
      const bool lapCompleted = std::exchange(LapCompleted, false);
      if (lapCompleted) UpdateLapChartData(false);
      afterDrain(lapCompleted, double(i + 1) / double(session.events.size()));
    }
    ASSERT_EQ(decoder.ErrorCount, 0) << decoder.ResultText.toStdString();
  }

  // Each series' points and what the view shows of them, by series name (a chart opened at another
  // time lists the cars in another order).
  static QMap<QString, std::pair<QList<ChartPoint>, QList<QPointF>>> PointsOf(const ChartModel& chart,
                                                                              const ChartView& view) {
    QMap<QString, std::pair<QList<ChartPoint>, QList<QPointF>>> points;
    for (int i = 0; i < chart.Series.size(); ++i)
      points.insert(chart.Series.at(i).Name, {chart.Series.at(i).Points, view.LineAt(i)});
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
  DecodeByDrains(Race(kCars, kLaps), 50, [&](bool lapCompleted, double share) {
    if (!lapCompleted) return;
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

// The pixels in which two pictures of a chart differ (all of them for pictures of different sizes).
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  const QImage first = a.convertToFormat(QImage::Format_ARGB32);
  const QImage second = b.convertToFormat(QImage::Format_ARGB32);
  int differing = 0;
  for (int y = 0; y < first.height(); ++y) {
    const auto* one = reinterpret_cast<const QRgb*>(first.constScanLine(y));
    const auto* other = reinterpret_cast<const QRgb*>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x) differing += one[x] != other[x] ? 1 : 0;
  }
  return differing;
}

// The gap chart of every car refreshed and painted after each drain with a completed lap keeps its
// lines' settled segments in a picture; early and late in the race it paints what a view shown the
// chart at once paints, but where lines of two cars cross: there the car drawn over the other may be
// another one, as a picture painted over several refreshes holds the settled segments of each car in the
// order they settled.
TEST_F(IncrementalChartsTest, AGapChartRefreshedAtEachDrainPaintsWhatAFreshViewPaints) {
  constexpr QSize kSize(1200, 700);
  const int stages[] = {3, kLaps - 1};
  GraphAnalysis gapChart;
  gapChart.Options.Check(QStringLiteral("mnuGapAnalysis"));
  gapChart.Options.Check(QStringLiteral("mnuSelectAllCars"));
  gapChart.LineWidth = 1;
  ChartView refreshed;
  refreshed.resize(kSize);
  qsizetype stage = 0;
  DecodeByDrains(Race(kCars, kLaps), 50, [&](bool lapCompleted, double) {
    if (!lapCompleted) return;
    RefreshChart(gapChart, std::nullopt);
    refreshed.Show(gapChart.Chart);
    // The layout the event loop settles between the refreshes.
    QCoreApplication::sendPostedEvents();
    const QImage picture = refreshed.Picture();
    int32_t leaderLaps = 0;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) leaderLaps = std::max(leaderLaps, car.Laps);
    if (stage == std::ssize(stages) || leaderLaps < stages[stage]) return;
    ChartView fresh;
    fresh.resize(kSize);
    fresh.Show(gapChart.Chart);
    QCoreApplication::sendPostedEvents();
    const QImage freshPicture = fresh.Picture();
    // Crossings of two cars' lines: a few pixels each, of a few hundred in the chart.
    EXPECT_LT(DifferingPixels(picture, freshPicture), picture.width() * picture.height() / 1000)
        << "lap " << leaderLaps;
    test::SaveArtifact(picture, QStringLiteral("gap_chart_refreshed_lap_%1").arg(stages[stage]));
    test::SaveArtifact(freshPicture, QStringLiteral("gap_chart_fresh_lap_%1").arg(stages[stage]));
    ++stage;
  });
  EXPECT_EQ(stage, std::ssize(stages));
}

// A chart type of the graph window as the menu offers it, with the further items it is drawn with.
struct ChartTypeCase {
  const char* name;
  QStringList items;
  bool section = false;                     // the third section of the track chosen under "Select Section"
  void (*setUp)(GraphAnalysis&) = nullptr;  // the values the window's prompts ask for
};

void LatestFiveLaps(GraphAnalysis& graph) { graph.MaxLapsToGraph = 5; }
void ExtrapolatedLatestLaps(GraphAnalysis& graph) {
  graph.MaxLapsToGraph = 6;
  graph.ExtrapolateLaps = 3;
}
// A car of the middle of the field, which others lap.
void VersusMiddleCar(GraphAnalysis& graph) { graph.CompareCarNumber = Competitors.at(6).Number; }

const ChartTypeCase kChartTypes[] = {
    {"gap on track", {"mnuGapOnTrackAnalysis", "mnuYellowLaps", "mnuPitStops"}},
    {"gap on track at each line", {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"}},
    {"gap on track at each line by time", {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine", "mnuvsElapsedTime"}},
    {"gap to leader", {"mnuGapToLeaderAnalysis", "mnuTireType"}},
    {"gap to class leader", {"mnuGapToClassLeaderAnalysis", "mnuvsTimeOfDay"}},
    {"tow", {"mnuTowAnalysis"}},
    {"tow in a section", {"mnuTowAnalysis"}, true},
    {"section", {"mnuSectionAnalysis", "mnuPitStops"}, true},
    {"section speed sorted", {"mnuSectionAnalysis", "mnuGraphAsSpeed", "mnuSortByLapTimes"}, true},
    {"average laps", {"mnuAverageLaptimes"}},
    {"average laps sorted", {"mnuAverageLaptimes", "mnuSortByLapTimes"}},
    {"passes per lap", {"mnuPassesPerLap"}},
    {"passes per section", {"mnuPassesPerSection"}},
    {"P2P remaining", {"mnuP2PRemaining", "mnuvsTimeOfDay"}},
    {"P2P used", {"mnuP2PUsed"}},
    {"P2P per section", {"mnuP2PUsedPerSection"}},
    {"gap", {"mnuGapAnalysis"}},
    {"gap with caution offsets, leader on top",
     {"mnuGapAnalysis", "mnuCautionOffset", "mnuLeaderOnTop", "mnuYellowLaps", "mnuPitStops"}},
    {"gap to the lap leader by time of day", {"mnuGapAnalysis", "mnuvsLapLeader", "mnuvsTimeOfDay"}},
    {"gap to the current leader", {"mnuGapAnalysis", "mnuvsCurrentLeader"}},
    {"gap to a car others lap", {"mnuGapAnalysis", "mnuvsSpecificCar"}, false, VersusMiddleCar},
    {"gap of the latest laps extrapolated",
     {"mnuGapAnalysis", "mnuvsLapLeader", "mnuMaxLaps", "mnuExtrapolateLaps"},
     false,
     ExtrapolatedLatestLaps},
    {"lap times", {"mnuLapTimeAnalysis"}},
    {"latest lap times by elapsed time",
     {"mnuLapTimeAnalysis", "mnuvsElapsedTime", "mnuPitStops"},
     false,
     LatestFiveLaps},
    {"lap times sorted", {"mnuLapTimeAnalysis", "mnuSortByLapTimes"}},
    {"lap times vs laps since pit", {"mnuLapTimeAnalysis", "mnuvsLSP"}},
    {"lap analysis accumulative", {"mnuLapDiffAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"}},
    {"lap analysis by section", {"mnuLapAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"}},
    {"weather", {"mnuWeather"}},
};

GraphAnalysis GraphOfType(const ChartTypeCase& type) {
  GraphAnalysis graph;
  graph.LineWidth = 1;
  graph.PointSize = 3;
  AddSectionItems(graph, 2);
  graph.Options.Check(QStringLiteral("mnuSelectAllCars"));
  for (const QString& item : type.items) graph.Options.Check(item);
  const QList<const ChartItem*> sections = graph.Options.Children(QStringLiteral("mnuSelectSection"));
  if (type.section && sections.size() > 2) graph.Options.Check(sections.at(2)->Name);
  if (type.setUp) type.setUp(graph);
  return graph;
}

// Drains of several sizes: a few messages, about a lap of the field, several laps.
class IncrementalChartTypesTest : public IncrementalChartsTest, public testing::WithParamInterface<int> {};

TEST_P(IncrementalChartTypesTest, EveryChartTypeRefreshedAfterEachDrainHoldsWhatARebuildHolds) {
  QList<GraphAnalysis> graphs;
  const FeedSimOptions race = Race(12, 16, 5000);
  DecodeByDrains(race, GetParam(), [&](bool, double) {
    if (graphs.isEmpty()) {
      // Charts opened once the field is entered, so that a chosen car is the same at the end.
      if (TrackData.SectionList.size() < 3 || Competitors.size() < race.cars) return;
      TeamCar.Number = Competitors.at(0).Number;
      TeamCar.ClassNr = Competitors.at(0).ClassNr;
      for (const ChartTypeCase& type : kChartTypes) graphs.append(GraphOfType(type));
    }
    for (GraphAnalysis& graph : graphs) RefreshChart(graph, std::nullopt);
  });
  ASSERT_EQ(graphs.size(), std::size(kChartTypes));
  for (qsizetype i = 0; i < graphs.size(); ++i) {
    const char* name = kChartTypes[i].name;
    GraphAnalysis rebuilt = GraphOfType(kChartTypes[i]);
    const ChartRefreshResult result = RefreshChart(rebuilt, std::nullopt);
    ASSERT_TRUE(result.Error.isEmpty()) << name << ": " << result.Error.toStdString();
    const QList<ChartSeries>& refreshed = graphs.at(i).Chart.Series;
    ASSERT_EQ(refreshed.size(), rebuilt.Chart.Series.size()) << name;
    qsizetype points = 0;
    for (qsizetype k = 0; k < refreshed.size(); ++k) {
      const ChartSeries& series = refreshed.at(k);
      EXPECT_TRUE(SameLook(series, rebuilt.Chart.Series.at(k))) << name << ' ' << series.Name.toStdString();
      EXPECT_EQ(series.Points, rebuilt.Chart.Series.at(k).Points) << name << ' ' << series.Name.toStdString();
      points += series.Points.size();
    }
    if (!kChartTypes[i].items.contains(QStringLiteral("mnuWeather"))) {
      EXPECT_GT(points, 0) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DrainSizes, IncrementalChartTypesTest, testing::Values(7, 60, 500));

// Each car's highest and lowest gap at a timing line with a car ahead, in seconds.
std::pair<double, double> GapRangeAtLines(const TCompetitorInfo& car) {
  double highest = 0;
  double lowest = 0;
  bool any = false;
  const double factor = std::max(LiveSessionInfo.TimeFactor, 1);
  for (qsizetype lap = 1; lap <= std::min<qsizetype>(car.Laps, car.LapTimes.size() - 1); ++lap) {
    const QList<TCrossingInfo>& crossings = car.LapTimes.at(lap).Crossings;
    for (qsizetype k = 0; k < std::min(crossings.size(), TrackData.TimeLines.size()); ++k) {
      const TCrossingInfo& crossing = crossings.at(k);
      if (crossing.GapOnTrack <= 0 || crossing.GapOnTrack >= crossing.ElapsedTime) continue;
      const double gap = crossing.GapOnTrack / 1000.0 / factor;
      highest = any ? std::max(highest, gap) : gap;
      lowest = any ? std::min(lowest, gap) : gap;
      any = true;
    }
  }
  return {highest, lowest};
}

// A race long enough that the gap at each line is thinned, to a column per lap and then (past 512 laps)
// to columns of two laps: refreshed after each drain it holds what a rebuild holds, no more points than
// a wide plot has pixels for, and each car's line reaches the same highest and lowest gap.
TEST_F(IncrementalChartsTest, GapOnTrackAtEachLineThinnedInALongRaceHoldsWhatARebuildHolds) {
  const ChartTypeCase types[] = {
      {"by lap", {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"}},
      {"by elapsed time", {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine", "mnuvsElapsedTime"}},
  };
  QList<GraphAnalysis> graphs;
  for (const ChartTypeCase& type : types) graphs.append(GraphOfType(type));
  DecodeByDrains(Race(3, 560), 60, [&](bool, double) {
    for (GraphAnalysis& graph : graphs) RefreshChart(graph, std::nullopt);
  });
  ASSERT_GT(TrackData.TimeLines.size(), 3);
  for (qsizetype i = 0; i < graphs.size(); ++i) {
    GraphAnalysis rebuilt = GraphOfType(types[i]);
    RefreshChart(rebuilt, std::nullopt);
    const QList<ChartSeries>& refreshed = graphs.at(i).Chart.Series;
    ASSERT_EQ(refreshed.size(), 3) << types[i].name;
    for (qsizetype k = 0; k < refreshed.size(); ++k) {
      const ChartSeries& series = refreshed.at(k);
      EXPECT_EQ(series.Points, rebuilt.Chart.Series.at(k).Points) << types[i].name << ' ' << k;
      const TCompetitorInfo& car = Competitors.at(FindCompetitor(series.Name));
      EXPECT_GT(car.Laps, 512) << types[i].name << ' ' << k;
      EXPECT_LE(series.Points.size(), car.Laps * 2) << types[i].name << ' ' << k;
      const auto [highest, lowest] = GapRangeAtLines(car);
      EXPECT_EQ(series.MaxY(), highest) << types[i].name << ' ' << k;
      EXPECT_EQ(series.MinY(), lowest) << types[i].name << ' ' << k;
    }
  }
}

}  // namespace
}  // namespace tarvik
