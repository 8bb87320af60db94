// "Section Analysis": one section's times or speeds lap by lap on hand-made laps, and one line per
// driver from the section rows of a decoded race's database.
#include <QMap>

#include "graph_race_fixture.h"
#include "graphs/chart_option_rules.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

// Covers the section chart from two sources: section times set by hand on a car's laps, and rows
// of the SectionLog table when the chart is split by driver. Both tests choose the section through
// the same menu items a user would, by way of SectionGraph.
class SectionChartTest : public GraphRaceTest {
 protected:
  // A graph of the section chart with the section of that alias chosen.
  static GraphAnalysis SectionGraph(const QStringList& cars, const QString& alias) {
    GraphAnalysis graph = GraphOf("mnuSectionAnalysis", cars);
    AddSectionItems(graph, 2);
    // Items are found by caption but checked by name. If no caption equals the alias, nothing is
    // checked and the graph is left without a section.
    for (const ChartItem* item : graph.Options.Children(QStringLiteral("mnuSelectSection"))) {
      if (item->Caption == alias) graph.Options.Check(item->Name);
    }
    return graph;
  }
};

TEST_F(SectionChartTest, WorkedCasesOfOneCar) {
  struct Case {
    const char* name;
    std::function<void(GraphAnalysis&)> options;
    QList<QPointF> points;
  };
  const auto check = [](const char* item) {
    // The capture is by value because the returned function outlives this call's parameter; the
    // pointer it copies is to a string literal, which stays valid.
    return [=](GraphAnalysis& g) { g.Options.Check(QLatin1String(item)); };
  };
  const Case cases[] = {
      {"times by lap", {}, {{6, 9.5}, {7, 9}}},
      {"mph", check("mnuGraphAsSpeed"), {{6, 0.5 * 3600000 / 9500}, {7, 200}}},
      {"sorted, fastest first", check("mnuSortByLapTimes"), {{0, 9}, {1, 9.5}}},
      {"tow laps left out: a gap of the threshold is tow", check("mnuExcludeTow"), {{7, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModelGlobals();
    StartHandRace();
    LiveSessionInfo.TrackLength = 2.5;
    TSectionData section;
    section.Name = QStringLiteral("S03");
    section.Alias = QStringLiteral("Back");
    section.Length = 0.5;
    // The blank section in front puts the chosen one at index 1, so reading the first section by
    // mistake gives no times. Its length of 0.5 makes 9 s into 200 mph; the track length of 2.5
    // would give 1000.
    TrackData.SectionList = {TSectionData{}, section};
    TCompetitorInfo& car = HandCar("8", Laps(7, {90}));
    // Laps 1 to 5 get no section times and must give no points. The two gaps lie on either side of
    // the tow limit: 70000 is left out, 70001 stays.
    for (const auto& [lap, time, gap] : {std::tuple{6, 9500, 70000}, {7, 9000, 70001}}) {
      car.LapTimes[lap].Sections = QList<TSectionTimes>{TSectionTimes{}, TSectionTimes{}};
      car.LapTimes[lap].Sections[1].SectionTime = time;
      car.LapTimes[lap].GapOnTrack = gap;
    }
    GraphAnalysis graph = SectionGraph({"8"}, QStringLiteral("Back"));
    // The first case has no options, and calling an empty std::function throws.
    if (c.options) c.options(graph);
    const QList<ChartSeries> series = Refreshed(graph);
    ASSERT_EQ(series.size(), 1);
    ASSERT_EQ(series.at(0).Points.size(), c.points.size());
    for (qsizetype i = 0; i < c.points.size(); ++i) {
      EXPECT_DOUBLE_EQ(series.at(0).Points.at(i).X, c.points.at(i).x());
      EXPECT_NEAR(series.at(0).Points.at(i).Y, c.points.at(i).y(), 1e-9);
    }
  }
  // The car and laps of the last case are still loaded, so only the missing choice of section
  // leaves the chart empty.
  GraphAnalysis none = GraphOf("mnuSectionAnalysis", {"8"});
  EXPECT_TRUE(Refreshed(none).isEmpty());
  EXPECT_EQ(none.Chart.Title, "Section Analysis - please select section");
}

TEST_F(SectionChartTest, ByDriverReadsTheSectionRowsByTheSectionsName) {
  DecodeRace(4, 8);
  const QString number = FirstCars(1).first();
  const int32_t index = FindSection(QStringLiteral("S2"));
  ASSERT_GE(index, 0);
  TSectionData& section = TrackData.SectionList[index];
  const QString name = section.Name;
  // The alias now differs from the name the rows were logged under, so a query by alias would find
  // nothing.
  section.Alias = QStringLiteral("Alias") + name;
  // A driver whose name holds a quote.
  SessionDatabase.Execute(QStringLiteral("UPDATE SectionLog SET Driver='O''Hara' WHERE Number=?1 AND Lap>4"),
                          {number});
  Statement rows = SessionDatabase.Prepare(
      "SELECT Driver, Lap, SectionTime FROM SectionLog WHERE Number=?1 AND Section=?2 AND Driver<>'' AND "
      "SectionTime>0");
  rows.BindText(1, number);
  rows.BindText(2, name);
  // Driver, then lap, then seconds. The maps sort by lap, so the comparison below does not depend
  // on the order of rows or points.
  QMap<QString, QMap<int, double>> expected;
  while (rows.Step())
    expected[rows.ColumnText(0)].insert(int(rows.ColumnInt64(1)), Seconds(rows.ColumnInt64(2)));
  // With a single driver the split into one series per driver would go untested. The update above
  // renames only the laps after 4, so the earlier ones keep their logged driver.
  ASSERT_GE(expected.size(), 2) << "the race logs its drivers";
  ASSERT_TRUE(expected.contains(QStringLiteral("O'Hara")));

  GraphAnalysis graph = SectionGraph({number}, section.Alias);
  graph.Options.Check(QStringLiteral("mnuByDriver"));
  const QList<ChartSeries> series = Refreshed(graph);
  ASSERT_EQ(series.size(), expected.size());
  for (const ChartSeries& driver : series) {
    // Takes everything after the first dash, so a driver's name that itself holds a dash stays
    // whole.
    const QString driverName = driver.Title.section(u'-', 1);
    QMap<int, double> points;
    for (const ChartPoint& point : driver.Points) points.insert(int(point.X), point.Y);
    EXPECT_EQ(points, expected.value(driverName)) << driverName.toStdString();
  }
}

}  // namespace
}  // namespace tarvik
