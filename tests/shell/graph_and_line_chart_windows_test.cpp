// The graph windows' chart types and the line chart over a decoded race with telemetry, opened from the
// main window's PopUps menu: every chart type draws the three chosen cars (screenshots saved), and the
// line chart lists each line's crossings in the simulator's order.
#include <QApplication>
#include <QMap>

#include "graphs/graph_analysis_form.h"
#include "graphs/line_chart_form.h"
#include "main_window_fixture.h"
#include "model/competitor_registry.h"
#include "model/track_registry.h"
#include "shell/program_forms.h"
#include "wait_for.h"

namespace tarvik::test {
namespace {

class GraphAndLineChartWindowsTest : public MainWindowTest {
 protected:
  // The line chart made on first use is one of the program's forms: they go with the main window.
  void TearDown() override {
    DestroyProgramForms();
    MainWindowTest::TearDown();
  }
  FeedSimSession DecodeTelemetryRace() {
    FeedSimOptions options;
    options.seed = 5;
    options.cars = 6;
    options.laps = 10;
    options.telemetryMs = 5000;
    return DecodeRace(options);
  }
};

struct ChartCase {
  const char* name;
  QStringList items;  // the chart type first
  const char* screenshot;
};

TEST_F(GraphAndLineChartWindowsTest, AddGraphDrawsEveryChartTypeForThreeCars) {
  DecodeTelemetryRace();
  CarPalette = {0x0000C0, 0x00A000, 0xC00000, 0x0080FF, 0x800080, 0x808000};
  form_->Item("mnuAddGraph")->trigger();
  ASSERT_FALSE(GraphWindows.isEmpty());
  TfrmGraphAnalysis& window = *GraphWindows.last();
  ASSERT_TRUE(window.isVisible());
  window.resize(760, 520);
  QStringList cars;
  for (qsizetype slot = 0; slot < 3; ++slot) cars << Competitors.at(slot).Number;
  window.Graph.Options.Check("mnuCustomCarList");
  window.Graph.CarList = cars;
  window.ClickItem("mnuSectionAnalysis");  // makes the section items
  const QList<const ChartItem*> sections = window.Graph.Options.Children("mnuSelectSection");
  ASSERT_GT(sections.size(), 2);
  const QString section = sections.at(2)->Name;

  const ChartCase cases[] = {
      {"gap on track", {"mnuGapOnTrackAnalysis"}, "graph_gap_on_track"},
      {"gap to leader", {"mnuGapToLeaderAnalysis"}, nullptr},
      {"tow", {"mnuTowAnalysis"}, "graph_tow_analysis"},
      {"lap analysis",
       {"mnuLapDiffAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"},
       "graph_lap_analysis"},
      {"lap sections", {"mnuLapAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"}, nullptr},
      {"section analysis", {"mnuSectionAnalysis", section}, "graph_section_analysis"},
      {"average laptimes", {"mnuAverageLaptimes"}, "graph_average_laptimes"},
      {"p2p remaining", {"mnuP2PRemaining"}, nullptr},
      {"p2p used", {"mnuP2PUsed"}, "graph_p2p_used"},
      {"passes per lap", {"mnuPassesPerLap"}, nullptr},
      {"passes per section", {"mnuPassesPerSection"}, nullptr},
  };
  for (const ChartCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& item : c.items.mid(1)) window.Graph.Options.Check(item);
    window.ClickItem(c.items.first());
    QApplication::processEvents();
    const QList<ChartSeries>& series = window.Graph.Chart.Series;
    ASSERT_EQ(series.size(), 3) << window.Graph.Chart.Title.toStdString();
    qsizetype points = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(series.at(i).Title.startsWith(cars.at(i)));
      points += series.at(i).Points.size();
    }
    EXPECT_GT(points, 3) << window.Graph.Chart.Title.toStdString();
    if (c.screenshot) {
      EXPECT_FALSE(SaveArtifact(window.grab().toImage(), c.screenshot).isEmpty());
    }
  }

  // The weather chart shows the logged readings alone, the pressure on the right axis.
  for (const char* channel : {"mnuAmbientTemp", "mnuTrackTemp", "mnuPressure"})
    window.Graph.Options.Check(channel);
  window.ClickItem("mnuWeather");
  QApplication::processEvents();
  const QList<ChartSeries>& weather = window.Graph.Chart.Series;
  ASSERT_EQ(weather.size(), 3);
  EXPECT_EQ(weather.at(0).Title, "Ambient Temp");
  EXPECT_TRUE(weather.at(2).OnRightAxis);
  EXPECT_FALSE(weather.at(0).Points.isEmpty()) << "the race logs its weather";
  EXPECT_FALSE(SaveArtifact(window.grab().toImage(), "graph_weather").isEmpty());
}

TEST_F(GraphAndLineChartWindowsTest, LineChartListsEachLinesCrossingsInTheSimulatorsOrder) {
  EXPECT_TRUE(Forms.frmLineChart.isNull()) << "made on first use";
  form_->Item("mnuLineChart")->trigger();
  ASSERT_FALSE(Forms.frmLineChart.isNull());
  TfrmLineChart& window = *Forms.frmLineChart;
  ASSERT_TRUE(window.isVisible());
  window.resize(900, 400);
  const FeedSimSession session = DecodeTelemetryRace();
  // The crossing refresh after a drain updates it while "Update LineChart" is checked.
  EXPECT_FALSE(window.Follows(DataChange::Crossings));
  form_->Item("mnuUpdateLineChart")->setChecked(true);
  EXPECT_TRUE(window.Follows(DataChange::Crossings));
  form_->RefreshCrossingPopups(0);
  QApplication::processEvents();

  QMap<QString, QStringList> charted;
  for (const TLapDetails& block : LapDetails) {
    for (const TLineCrossings& line : block.LineCrossings) {
      for (const TCrossingInfo& crossing : line.Crossings) charted[crossing.TimeLine] << crossing.Number;
    }
  }
  QList<FeedSimRecord::Crossing> crossings = session.record.crossings;
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const auto& a, const auto& b) { return a.crossing.elapsed < b.crossing.elapsed; });
  QMap<QString, QStringList> simulated;
  for (const FeedSimRecord::Crossing& crossing : crossings) {
    const QString line = QString::fromLatin1(crossing.crossing.line);
    if (FindTimeLine(line) < 0 || (PitOutLine != BlendLine && line == PitOutLine)) continue;
    simulated[line] << QString::fromLatin1(crossing.crossing.number);
  }
  ASSERT_GT(simulated.size(), 3);
  EXPECT_EQ(charted, simulated);
  EXPECT_GE(window.sgdResults->ColCount(), 10 * TrackData.TimeLines.size());
  EXPECT_FALSE(SaveArtifact(window.grab().toImage(), "TfrmLineChart").isEmpty());
  // "Refresh" reads the log again from its start, to the same chart.
  const QList<TLapDetails> shown = LapDetails;
  window.mnuRefresh->trigger();
  EXPECT_EQ(LapDetails.size(), shown.size());

  form_->Item("mnuLineChart")->trigger();
  EXPECT_FALSE(window.isVisible());
  // Hidden, it goes on reading the crossings logged since, so that showing it again reads few.
  const int64_t readBefore = window.Chart().LastRowRead();
  SessionDatabase.Execute(QStringLiteral(
      "INSERT INTO LineCrossingLog (SessionCode, Number, TimeLine, ElapsedTime, TransponderID, TOD, "
      "TrackStatus, CrossingStatus, Driver, Lap, LeaderLap, GapOnTrack, PriorCar) "
      "SELECT SessionCode, Number, TimeLine, ElapsedTime, TransponderID, TOD, TrackStatus, CrossingStatus, "
      "Driver, Lap, LeaderLap, GapOnTrack, PriorCar FROM LineCrossingLog WHERE IDX = (SELECT MAX(IDX) FROM "
      "LineCrossingLog)"));
  EXPECT_TRUE(WaitFor([&] { return window.Chart().LastRowRead() > readBefore; }, 6000))
      << "the hidden chart read nothing";
}

}  // namespace
}  // namespace tarvik::test
