// The lap chart graph's lines: read from the session database with the car number bound, read again
// from their last lap only after a lap, copied to the clipboard one line per lap.
#include "graphs/lap_chart_graph_data.h"

#include <gtest/gtest.h>

#include <QHash>

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "race_session_fixture.h"

namespace tarvik {
namespace {

class LapChartGraphDataTest : public testing::Test {
 protected:
  void SetUp() override { ResetModelGlobals(); }
  void TearDown() override { ResetModelGlobals(); }

  // A SessionLog row of a car's lap.
  static void LogLap(const QString& number, int lap, int rank, int classRank = 0) {
    SessionDatabase.Execute(
        "INSERT INTO SessionLog (SessionCode, Number, Laps, Rank, ClassRank) VALUES ('R1', ?, ?, ?, ?)",
        {number, lap, rank, classRank});
  }
  void OpenDatabase() {
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase("graph.abs", true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }

  // Lap (x) and position (y) pairs as chart points.
  static QList<ChartPoint> Points(std::initializer_list<std::pair<double, double>> pairs) {
    QList<ChartPoint> points;
    for (const auto& [lap, position] : pairs) points.append({.X = lap, .Y = position});
    return points;
  }

  QTemporaryDir dir_;
  LapChartGraphData data_;
};

TEST_F(LapChartGraphDataTest, EachLineHoldsTheSimulatorsPositionsLapByLap) {
  test::DecodedRace race;
  const FeedSimSession session = race.Decode(test::RaceWithPitStops(6, 10));
  data_.AddAllCars(false);
  ASSERT_EQ(data_.Chart().Series.size(), 6);
  for (const ChartSeries& series : data_.Chart().Series) {
    const QString number = series.Name.mid(4);
    for (const ChartPoint& point : series.Points) {
      const int lap = static_cast<int>(point.X);
      ASSERT_LT(lap, session.lapOrders.size());
      EXPECT_EQ(session.lapOrders[lap].indexOf(number.toLatin1()) + 1, point.Y)
          << series.Name.toStdString() << " lap " << lap;
    }
  }
  for (const FeedSimStanding& standing : session.standings) {
    const int series = data_.Chart().FindSeries("Car_" + QString::fromLatin1(standing.number));
    ASSERT_GE(series, 0);
    EXPECT_EQ(data_.Chart().Series[series].Points.last().X, standing.laps);
  }
}

// "Exclude Other Classes" in a race of two classes: each line holds the car's place among the cars of
// its class, lap by lap.
TEST_F(LapChartGraphDataTest, WithOtherClassesExcludedEachLineHoldsTheCarsPlaceInItsClass) {
  test::DecodedRace race;
  FeedSimOptions options = test::RaceWithPitStops(6, 10);
  options.classes = 2;
  const FeedSimSession session = race.Decode(options);
  QHash<QByteArray, QString> classOf;
  for (const TCompetitorInfo& car : Competitors) classOf[car.Number.toLatin1()] = car.Class;
  data_.AddAllCars(true);
  ASSERT_EQ(data_.Chart().Series.size(), 6);
  for (const ChartSeries& series : data_.Chart().Series) {
    const QByteArray number = series.Name.mid(4).toLatin1();
    EXPECT_FALSE(series.Points.isEmpty()) << series.Name.toStdString();
    for (const ChartPoint& point : series.Points) {
      const int lap = static_cast<int>(point.X);
      ASSERT_LT(lap, session.lapOrders.size());
      const QList<QByteArray>& order = session.lapOrders[lap];
      const qsizetype ahead =
          std::count_if(order.cbegin(), order.cbegin() + order.indexOf(number),
                        [&](const QByteArray& car) { return classOf[car] == classOf[number]; });
      EXPECT_EQ(ahead + 1, point.Y) << series.Name.toStdString() << " lap " << lap;
    }
  }
}

TEST_F(LapChartGraphDataTest, ACarIsChartedOnceAndNeverAddedToTheModel) {
  OpenDatabase();
  LogLap("5", 1, 2);
  LogLap("5", 2, 1);
  EXPECT_TRUE(data_.AddToLapChart(" 5 ", false));
  EXPECT_FALSE(data_.AddToLapChart("5", false));
  EXPECT_EQ(data_.Chart().Series.size(), 1);
  EXPECT_EQ(data_.Chart().Series[0].Name, "Car_5");
  EXPECT_EQ(data_.Chart().Series[0].PenWidth, 3);
  EXPECT_EQ(data_.Chart().Series[0].Points, Points({{1, 2}, {2, 1}}));
  EXPECT_TRUE(Competitors.isEmpty()) << "an unknown car number adds no competitor";

  // A car number with quotes is a value like any other.
  LogLap("9\" OR \"1\"=\"1", 1, 3);
  EXPECT_TRUE(data_.AddToLapChart("9\" OR \"1\"=\"1", false));
  EXPECT_EQ(data_.Chart().Series[1].Points, Points({{1, 3}}));
  EXPECT_TRUE(data_.AddToLapChart("12", false));
  EXPECT_TRUE(data_.Chart().Series[2].Points.isEmpty()) << "a car without rows has an empty line";
}

TEST_F(LapChartGraphDataTest, ARefreshReadsFromEachLinesLastLapOn) {
  OpenDatabase();
  LogLap("5", 1, 3, 1);
  data_.AddToLapChart("5", false);
  data_.AddToLapChart("5C", true);
  LogLap("5C", 1, 4, 2);
  LogLap("5", 2, 2, 1);
  LogLap("5", 3, 1, 1);
  EXPECT_EQ(data_.Refresh(false), (QList<int>{1, 0}));
  EXPECT_EQ(data_.Chart().Series[0].Points, Points({{1, 3}, {2, 2}, {3, 1}}));
  EXPECT_EQ(data_.Chart().Series[1].Points, Points({{1, 2}})) << "positions in class";
  SessionDatabase.Execute("UPDATE SessionLog SET Rank=4 WHERE Number='5' AND Laps=1");
  EXPECT_EQ(data_.Refresh(false), (QList<int>{3, 1})) << "laps before the last are not read again";
  EXPECT_EQ(data_.Refresh(true), (QList<int>{0, 1}));
  EXPECT_EQ(data_.Chart().Series[0].Points.first(), (ChartPoint{.X = 1, .Y = 4}));
}

// A full read joins each car's laps to their positions by row id: the lines hold what each car's own
// indexed query reads, whether the row ids follow each other or lie far apart.
TEST_F(LapChartGraphDataTest, AFullReadHoldsWhatEachCarsOwnQueryReads) {
  for (const int64_t idStep : {int64_t{1}, int64_t{1} << 40}) {
    OpenDatabase();
    int64_t id = 0;
    const auto log = [&](const char* number, const QVariant& lap, int rank, int classRank) {
      id += idStep;
      SessionDatabase.Execute(
          "INSERT INTO SessionLog (IDX, SessionCode, Number, Laps, Rank, ClassRank) VALUES (?, 'R1', ?, ?, "
          "?, ?)",
          {QVariant::fromValue(id), number, lap, rank, classRank});
    };
    log("7", 2, 3, 1);
    log("5", 1, 2, 2);
    log("7", 1, 1, 1);
    log("5", 2, 0, 0);  // no position
    log("5", 2, 4, 3);
    log("5", 2, 3, 3);           // the lap written again
    log("9", 1, 5, 1);           // a car not charted
    log("5", QVariant(), 6, 1);  // no lap
    log("7", 3, 2, 0);
    const std::pair<bool, QList<QList<ChartPoint>>> cases[] = {
        {false, {Points({{1, 2}, {2, 4}, {2, 3}}), Points({{1, 1}, {2, 3}, {3, 2}})}},
        {true, {Points({{1, 2}, {2, 3}, {2, 3}}), Points({{1, 1}, {2, 1}})}},
    };
    for (const auto& [classPositions, lines] : cases) {
      LapChartGraphData full;
      full.AddToLapChart("5", classPositions);
      full.AddToLapChart("7", classPositions);
      full.Refresh(true);
      for (int series = 0; series < 2; ++series) {
        EXPECT_EQ(full.Chart().Series[series].Points, lines[series])
            << "id step " << idStep << " class " << classPositions << " series " << series;
      }
    }
  }
}

// Copy To Clipboard: row i holds each line's position on lap i; a line without that lap gives a blank.
TEST_F(LapChartGraphDataTest, TheClipboardTextHasOneLinePerLap) {
  OpenDatabase();
  for (int lap = 1; lap <= 4; ++lap) LogLap("1", lap, 1);
  LogLap("2", 2, 2);
  LogLap("2", 4, 3);
  LiveSessionInfo.TimeDigits = 1;
  data_.AddToLapChart("1", false);
  data_.AddToLapChart("2", false);
  EXPECT_EQ(data_.ClipboardText(),
            "#\t\"Car_1\"\t\"Car_2\"\t\r"
            "1\t1.0\t \t\r"
            "2\t1.0\t2.0\t\r"
            "3\t1.0\t \t\r"
            "4\t1.0\t3.0\t\r");
  data_.ClearAllCars();
  EXPECT_EQ(data_.ClipboardText(), "#\t\r");
}

TEST_F(LapChartGraphDataTest, AddCarAnswersSplitAtBlanksAndStopAtAnEmptyEntry) {
  const std::pair<const char*, QStringList> cases[] = {
      {"12 7", {"12", "7"}}, {"12, 7", {"12"}}, {" 12,7 ", {"12", "7"}}, {"", {}}, {"5P", {"5P"}}};
  for (const auto& [answer, cars] : cases) EXPECT_EQ(LapChartGraphData::CarsToAdd(answer), cars) << answer;
}

}  // namespace
}  // namespace tarvik
