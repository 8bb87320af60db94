// The lap analyses on a hand-made track and best lap: the accumulative differences and speeds at the
// timing lines with the closing point, the split sections, and the base and compare choices.
#include "graph_race_fixture.h"

namespace tarvik {
namespace {

// The fixture gives car "4" a best lap with chosen crossing and section times, so that each
// expected point can be worked out by hand. A test picks the analysis type and the base lap
// through Analysis(), changes options or units, refreshes the chart and compares the first series
// with ExpectPoints().
class LapAnalysisChartTest : public GraphRaceTest {
 protected:
  void SetUp() override {
    GraphRaceTest::SetUp();
    StartHandRace();
    LiveSessionInfo.TrackLength = 2.5;
    // The distances are metres, one mile (1609.344 m) apart, so the first three lines lie at x =
    // 0, 1 and 2 on a chart in miles; -1 stands for an unknown distance.
    TrackData.TimeLines = {Line("SF", 0), Line("I1", 1609.344), Line("I2", 3218.688), Line("X", -1)};
    for (const char* name : {"S1", "S1B", "S2", "STOPTIME", "SF"}) {
      TSectionData section;
      section.Name = QString::fromLatin1(name);
      section.Alias = u'A' + section.Name;
      section.Length = 0.5;
      // The list size is read before the append, so the sections end at 0.5, 1, 1.5, 2 and 2.5
      // miles, the last one at the full track length.
      section.EndDistance = 804.672 * (TrackData.SectionList.size() + 1);
      TrackData.SectionList.append(section);
    }
    TCompetitorInfo& car = HandCar("4", Laps(3, {90}));
    // One crossing for each timing line, in the same order. Only the time since the first crossing
    // counts: 1030000 - 1000000 gives 30 s at I1. The closing point has no crossing and takes the
    // lap time, 90 s.
    car.FastLapData = BestLap({1000000, 1030000, 1062000, 1070000}, 90000);
  }
  static TTimeLine Line(const char* name, double distance) {
    TTimeLine line{QString::fromLatin1(name)};
    line.Distance = distance;
    return line;
  }
  static TLapTimes BestLap(const QList<int64_t>& crossings, int64_t lapTime) {
    TLapTimes lap;
    lap.LapTime = lapTime;
    for (int64_t elapsed : crossings) {
      TCrossingInfo crossing;
      crossing.ElapsedTime = elapsed;
      lap.Crossings.append(crossing);
    }
    for (int s = 0; s < 5; ++s) {
      TSectionTimes section;
      // The last digit is the section's index, so 9.001 s in a result can only come from the
      // second section. The loop count has to match the five sections made in SetUp().
      section.SectionTime = 9000 + s;
      lap.Sections.append(section);
    }
    return lap;
  }
  static GraphAnalysis Analysis(const char* type, const char* base) {
    GraphAnalysis graph = GraphOf(type, {"4"});
    graph.Options.Check(QLatin1String(base));
    graph.Options.Check(QStringLiteral("mnuCompareBestLap"));
    return graph;
  }
  static void ExpectPoints(const ChartSeries& series, const QList<QPointF>& expected,
                           const QStringList& labels) {
    // A wrong size must end the helper here, since the loop indexes the series by the expected
    // list. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(series.Points.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(series.Points.at(i).X, expected.at(i).x(), 1e-9) << i;
      EXPECT_NEAR(series.Points.at(i).Y, expected.at(i).y(), 1e-9) << i;
      EXPECT_EQ(series.Points.at(i).Label, labels.at(i)) << i;
    }
  }
};

TEST_F(LapAnalysisChartTest, AccumulativeAgainstZero) {
  GraphAnalysis graph = Analysis("mnuLapDiffAnalysis", "mnuBaseLapZero");
  QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), 1);
  // The line of unknown distance gets no point.
  ExpectPoints(series.at(0), {{0, 0}, {1, 30}, {2, 62}, {2.5, 90}}, {"SF", "I1", "I2", "SF"});
  EXPECT_EQ(graph.Chart.Title, "Lap Analysis -  Lap Diff at line vs. Distance into Lap\n Best Lap");
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Time to timeline (s)");

  // Metric changes the x values only: 2.5 miles become 4.02336 km, while the times stay as they
  // were.
  LiveSessionInfo.Metric = true;
  series = Refreshed(graph);
  ExpectPoints(series.at(0), {{0, 0}, {1.609344, 30}, {3.218688, 62}, {4.02336, 90}},
               {"SF", "I1", "I2", "SF"});

  LiveSessionInfo.Metric = false;
  // The speed is the average from the start of the lap: 1 mile in 30 s is 120 mph, 2.5 miles in 90
  // s are 100 mph. The start line, at distance 0, has no speed and loses its point.
  graph.Options.Check(QStringLiteral("mnuGraphAsSpeed"));
  series = Refreshed(graph);
  ExpectPoints(series.at(0), {{1, 120}, {2, 2 * 3600000.0 / 62000}, {2.5, 100}}, {"I1", "I2", "SF"});
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Average Speed up to timeline (mph)");
}

TEST_F(LapAnalysisChartTest, AccumulativeAgainstTheP1BestLap) {
  TCompetitorInfo& p1 = HandCar("1", Laps(3, {89}));
  // P1 needs 29, 61 and 89 s where car "4" needs 30, 62 and 90 s, so the delta is 1 s at every
  // point after the start. The different clock readings at the start cancel out.
  p1.FastLapData = BestLap({2000000, 2029000, 2061000}, 89000);
  // Entry 0 is a filler; the P1 car is read from index 1.
  FastLapOrder = {TScoreboard{}, TScoreboard{FindCompetitor("1"), 0}};
  GraphAnalysis graph = Analysis("mnuLapDiffAnalysis", "mnuBaseLapBestLap");
  QList<ChartSeries> series = Refreshed(graph);
  EXPECT_EQ(graph.Chart.Title,
            "Lap Analysis -  Lap Diff at line vs. Distance into Lap\nP1 Best Lap vs.  Best Lap");
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Delta Time to timeline (s)");
  ExpectPoints(series.at(0), {{0, 0}, {1, 1}, {2, 1}, {2.5, 1}}, {"SF", "I1", "I2", "SF"});

  graph.Options.Check(QStringLiteral("mnuGraphAsSpeed"));
  series = Refreshed(graph);
  ASSERT_EQ(series.at(0).Points.size(), 3);
  // The difference is base speed minus compared speed, 124.14 - 120 mph over the first mile, so a
  // slower compared lap gives a positive value.
  EXPECT_NEAR(series.at(0).Points.at(0).Y, 3600000.0 * (1 / 29000.0 - 1 / 30000.0), 1e-9);
  EXPECT_NEAR(series.at(0).Points.at(0).Y, 4.14, 0.01);
}

TEST_F(LapAnalysisChartTest, SectionsAreTheSplitSections) {
  GraphAnalysis graph = Analysis("mnuLapAnalysis", "mnuBaseLapZero");
  QList<ChartSeries> series = Refreshed(graph);
  // S1 has a "B" part, STOPTIME is no split; the x is the section's end in miles.
  ExpectPoints(series.at(0), {{1, 9.001}, {1.5, 9.002}, {2.5, 9.004}}, {"AS1B", "AS2", "ASF"});
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Section Time (s)");

  LiveSessionInfo.Metric = true;
  graph.Options.Check(QStringLiteral("mnuGraphAsSpeed"));
  series = Refreshed(graph);
  // The factor is 1.609344 km per mile times 3600000 ms per hour: half a mile in 9001 ms is about
  // 321.8 km/h.
  EXPECT_NEAR(series.at(0).Points.at(0).Y, 0.5 * 5793638.4 / 9001, 1e-9);
  EXPECT_EQ(graph.Chart.LeftAxis.Title, "Section Speed (Kph)");
}

TEST_F(LapAnalysisChartTest, ChoicesThatStopTheChart) {
  struct Case {
    const char* name;
    std::function<void(GraphAnalysis&)> options;
    const char* title;
  };
  const Case cases[] = {
      {"a new window's defaults",
       [](GraphAnalysis& g) { g.Options.Uncheck(QStringLiteral("mnuCompareBestLap")); },
       "Lap Analysis - Section Details\nCompare Lap not selected."},
      {"no team car", [](GraphAnalysis& g) { g.Options.Check(QStringLiteral("mnuBaseLapTeamBestLap")); },
       "Lap Analysis - Base Lap invalid."},
      {"a specific lap the car has not",
       [](GraphAnalysis& g) {
         g.Options.Check(QStringLiteral("mnuBaseLapSpecificLap"));
         g.BaseLapCarNumber = QStringLiteral("4");
         g.BaseLapNumber = 12;
       },
       "Lap Analysis - Base Lap invalid."},
  };
  for (const Case& c : cases) {
    // Each case starts from a new graph with the compare lap chosen, so that its own options are
    // the only reason for the empty chart and the title.
    GraphAnalysis graph = GraphOf("mnuLapAnalysis", {"4"});
    graph.Options.Check(QStringLiteral("mnuCompareBestLap"));
    c.options(graph);
    EXPECT_TRUE(Refreshed(graph).isEmpty()) << c.name;
    EXPECT_EQ(graph.Chart.Title, c.title) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
