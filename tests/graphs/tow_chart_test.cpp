// "Tow Analysis" on hand-made laps: the lap and section forms, speeds and times, the labels, and the
// laps left out.
#include "graph_race_fixture.h"
#include "graphs/chart_option_rules.h"

namespace tarvik {
namespace {

// Each test needs one lap with a known time and gap, plotted as time or speed over the gap to the
// car ahead. StartTowRace sets up the track with its single section, then OneLapCar adds the car;
// that order matters because the first call clears the model.
class TowChartTest : public GraphRaceTest {
 protected:
  void SetUp() override {
    GraphRaceTest::SetUp();
    StartTowRace();
  }
  static void StartTowRace() {
    ResetModelGlobals();
    StartHandRace();
    TSectionData section;
    section.Name = QStringLiteral("S01");
    section.Alias = QStringLiteral("S1");
    section.Length = 0.5;
    TrackData.SectionList = {section};
    LiveSessionInfo.TrackLength = 2.5;
  }
  // A car whose one lap has the time, minimum gap, flag and status, and a section time and gap.
  static void OneLapCar(int64_t lapTime, int32_t minimumGap, const char* flag = "G",
                        const char* status = "T") {
    // The section's time and gap differ from the lap's, so a chart that mixes up the two forms
    // gives visibly wrong numbers.
    TCompetitorInfo& car = HandCar("9", {{lapTime / 1000.0, flag, status}});
    TLapTimes& lap = car.LapTimes[1];
    lap.MinimumGap = minimumGap;
    TSectionTimes section;
    section.SectionTime = 9000;
    section.GapOnTrack = 12345;
    lap.Sections = QList<TSectionTimes>{section};
  }
};

TEST_F(TowChartTest, LapForm) {
  struct Case {
    const char* name;
    bool metric;
    bool speed;
    int32_t timeFactor;
    double x, y;
  };
  const Case cases[] = {
      {"km/h", true, true, 1, 0.45, 160.9344},
      {"mph", false, true, 1, 0.45, 100},
      {"seconds in tenths of milliseconds", false, false, 10, 0.45, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting afresh drops the car, units and time factor of the case before.
    StartTowRace();
    LiveSessionInfo.Metric = c.metric;
    LiveSessionInfo.TimeFactor = c.timeFactor;
    // Time and gap are scaled together, so with a factor of 10 the stored 900000 and 4500 must
    // still read as 90 s and 0.45 s. For the speeds, 2.5 miles in 90 s is 100 mph, or 160.9344
    // km/h: the track length counts as miles even when the display is metric.
    OneLapCar(90000 * c.timeFactor, 450 * c.timeFactor);
    GraphAnalysis graph = GraphOf("mnuTowAnalysis", {"9"});
    graph.Options.SetChecked(QStringLiteral("mnuGraphAsSpeed"), c.speed);
    const QList<ChartSeries> series = Refreshed(graph);
    ASSERT_EQ(series.size(), 1);
    ASSERT_EQ(series.at(0).Points.size(), 1);
    EXPECT_DOUBLE_EQ(series.at(0).Points.at(0).X, c.x);
    EXPECT_NEAR(series.at(0).Points.at(0).Y, c.y, 1e-9);
    EXPECT_EQ(series.at(0).Points.at(0).Label, "0.45");
    // Points are placed by gap, not by lap, so no line joins them.
    EXPECT_FALSE(series.at(0).LineVisible);
    EXPECT_EQ(graph.Chart.BottomAxis.Title, "Tow (minimum Gap during lap)");
  }
}

TEST_F(TowChartTest, SectionFormFindsTheSectionByItsAlias) {
  OneLapCar(90000, 450);
  GraphAnalysis graph = GraphOf("mnuTowAnalysis", {"9"});
  AddSectionItems(graph, 2);
  // The item is named after the alias S1, not the section's name S01. Checking it switches the
  // chart from the lap form to the section form.
  graph.Options.Check(QStringLiteral("mnuS1"));
  const QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.at(0).Points.size(), 1);
  EXPECT_DOUBLE_EQ(series.at(0).Points.at(0).X, 12.345);
  EXPECT_DOUBLE_EQ(series.at(0).Points.at(0).Y, 9);
  // The label is coarser than the point it belongs to: X keeps 12.345.
  EXPECT_EQ(series.at(0).Points.at(0).Label, "12.30");
  EXPECT_EQ(graph.Chart.Title, "Tow Analysis -  Section Time vs. Gap");
  EXPECT_EQ(graph.Chart.SubTitle, "(S1)");
}

TEST_F(TowChartTest, OnlyGreenLapsOnTrackAndTimesWithoutATrackLength) {
  // Each pair breaks just one condition: a yellow flag, a lap with status P, a lap with status
  // TOWLAP. The series itself remains, without points.
  for (const auto& [flag, status] : {std::pair{"Y", "T"}, {"G", "P"}, {"G", "TOWLAP"}}) {
    StartTowRace();
    OneLapCar(90000, 450, flag, status);
    GraphAnalysis graph = GraphOf("mnuTowAnalysis", {"9"});
    EXPECT_TRUE(Refreshed(graph).at(0).Points.isEmpty()) << flag << status;
  }
  // Speed cannot be worked out without a track length, so the chart falls back to times although
  // the speed option is checked.
  LiveSessionInfo.TrackLength = 0;
  GraphAnalysis graph = GraphOf("mnuTowAnalysis", {"9"});
  graph.Options.Check(QStringLiteral("mnuGraphAsSpeed"));
  // Called only for the titles it sets on the graph's chart. The car left from the loop has a lap
  // that is left out, so the titles do not depend on there being points.
  Refreshed(graph);
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Time") << "times are titled as times";
  EXPECT_EQ(graph.Chart.Title, "Tow Analysis -  Lap Time vs. Minimum Gap");
}

}  // namespace
}  // namespace tarvik
