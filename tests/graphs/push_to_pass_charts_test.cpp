// The push-to-pass and passes charts on hand-made laps: per lap, per split section and per section,
// the series kinds they switch between, and the telemetry chart that draws no car.
#include "graph_race_fixture.h"

namespace tarvik {
namespace {

// Gives one car four laps whose push-to-pass time and passes are simple enough to sum by hand.
// Draw refreshes a new graph of one chart kind for that car and hands back bare points to compare,
// while the second test keeps a single graph and changes its options between refreshes.
class PushToPassChartsTest : public GraphRaceTest {
 protected:
  void SetUp() override {
    GraphRaceTest::SetUp();
    StartHandRace();
    // L1 has the other section type and lies between the two S sections, so a chart that skips it
    // must also number the sections after it anew. Only S1 has an alias.
    for (const auto& [name, alias, type] : {std::tuple{"S1", "One", "S"}, {"L1", "", "L"}, {"S2", "", "S"}}) {
      TSectionData section;
      section.Name = QString::fromLatin1(name);
      section.Alias = QString::fromLatin1(alias);
      section.SectionType = QString::fromLatin1(type);
      TrackData.SectionList.append(section);
    }
    TCompetitorInfo& car = HandCar("6", Laps(4, {90}));
    // Indexed by lap, starting at lap 0. The use on a lap is the drop from the lap before: 120 -
    // 95 = 25 on lap 2, 0 on lap 3 and 95 on lap 4.
    const int32_t left[] = {0, 120, 95, 95, 0};
    for (int lap = 0; lap <= 4; ++lap) {
      TLapTimes& times = car.LapTimes[lap];
      times.PushToPass = left[lap];
      times.Passes = lap % 2;
      times.Sections.resize(4);  // one more than the track knows
      for (int k = 0; k < 4; ++k) {
        times.Sections[k].P2PUsed = k + 1;
        times.Sections[k].Passed = 10 * (k + 1);
      }
    }
  }
  static QList<QPointF> Draw(const char* type, ChartSeriesStyle style, QStringList* labels = nullptr) {
    GraphAnalysis graph = GraphOf(type, {"6"});
    const QList<ChartSeries> series = Refreshed(graph);
    EXPECT_EQ(series.size(), 1);
    // The check above is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value, so an empty list has to be caught here before at(0).
    if (series.isEmpty()) return {};
    EXPECT_EQ(series.at(0).Style, style) << type;
    QList<QPointF> points;
    for (const ChartPoint& point : series.at(0).Points) {
      points.append(QPointF(point.X, point.Y));
      if (labels) labels->append(point.Label);
    }
    return points;
  }
};

TEST_F(PushToPassChartsTest, PerLapAndPerSection) {
  using S = ChartSeriesStyle;
  EXPECT_EQ(Draw("mnuP2PRemaining", S::Line), QList<QPointF>({{1, 120}, {2, 95}, {3, 95}}));
  // Lap 1 gets no bar, since the value rises from 0 to 120 there, but lap 3 with no use keeps its
  // bar of zero height.
  EXPECT_EQ(Draw("mnuP2PUsed", S::Bars), QList<QPointF>({{2, 25}, {3, 0}, {4, 95}}));
  EXPECT_EQ(Draw("mnuPassesPerLap", S::Bars), QList<QPointF>({{1, 1}, {2, 0}, {3, 1}, {4, 0}}));
  QStringList labels;
  // Four laps of sums; the lap's fourth section, beyond the track's three, is not counted.
  EXPECT_EQ(Draw("mnuP2PUsedPerSection", S::Bars, &labels), QList<QPointF>({{1, 4}, {2, 12}}));
  // The alias is the label where there is one, otherwise the name. L1 is missing here, so S2
  // stands at X 2 with 4 laps of 3, which is 12.
  EXPECT_EQ(labels, QStringList({"One", "S2"}));
  // Passes do count L1, unlike the push-to-pass sums: 4 laps of 10, 20 and 30. Lap 0 holds the
  // same section values and would make the first sum 50 if it were counted.
  EXPECT_EQ(Draw("mnuPassesPerSection", S::Bars), QList<QPointF>({{1, 40}, {2, 80}, {3, 120}}));
}

TEST_F(PushToPassChartsTest, SwitchingKindsReplacesTheSeriesAndTelemetryDrawsNoCar) {
  GraphAnalysis graph = GraphOf("mnuLapTimeAnalysis", {"6"});
  EXPECT_EQ(Refreshed(graph).at(0).Style, ChartSeriesStyle::Line);
  graph.Options.Check(QStringLiteral("mnuP2PUsed"));
  EXPECT_EQ(Refreshed(graph).at(0).Style, ChartSeriesStyle::Bars);
  graph.Options.Check(QStringLiteral("mnuLapTimeAnalysis"));
  EXPECT_EQ(Refreshed(graph).at(0).Style, ChartSeriesStyle::Line);

  graph.Chart.LeftAxis.SetMinimum(0);
  graph.Chart.LeftAxis.SetMaximum(10);
  // The values 120, 95 and 95 all lie above the axis maximum of 10, so the series stays but has no
  // points until the out-of-range option is checked.
  graph.Options.Check(QStringLiteral("mnuP2PRemaining"));
  EXPECT_TRUE(Refreshed(graph).at(0).Points.isEmpty()) << "values beyond a fixed left axis are dropped";
  graph.Options.Check(QStringLiteral("mnuIncludeOutOfRange"));
  EXPECT_EQ(Refreshed(graph).at(0).Points.size(), 3);

  graph.Options.Check(QStringLiteral("mnuTelemetry"));
  // The car is still in the graph's list, yet there is no series at all here, not merely one
  // without points as above.
  EXPECT_TRUE(Refreshed(graph).isEmpty());
}

}  // namespace
}  // namespace tarvik
