#pragma once
// Graph tests start from a simulated race decoded into the live model and a fresh session database,
// as the input dispatcher leaves it (the lap chart updated as after a drain), and build a graph's
// options for a chart type and a custom car list.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QPointF>
#include <QStringList>
#include <QTemporaryDir>

#include "common/install_location.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "graphs/chart_refresh.h"
#include "graphs/graph_analysis.h"
#include "model/competitor_registry.h"
#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {

// A lap of a hand-made race: its time in seconds, its flag and its lap status.
struct HandLap {
  double Seconds = 0;
  const char* TrackStatus = "G";
  const char* LapStatus = "T";
};

class GraphRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    folders_ = TheSessionDatabaseFolders;
    data_folder_ = DataFolder;
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    DataFolder = dir_.path() + u'/';
  }
  void TearDown() override {
    CloseSessionDatabase();
    ResetModelGlobals();
    TheSessionDatabaseFolders = folders_;
    DataFolder = data_folder_;
  }

  // A fresh session database and weather database in the test's folder.
  void OpenDatabases() {
    TheSessionDatabaseFolders.DataFolder = DataFolder;
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = DataFolder;
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }

  // Decodes the first `share` of a simulated race's lines (1: the whole race), as the feed arrives
  // during the race, into the live model and a fresh session database.
  void DecodeRace(int cars, int laps, double share = 1.0) {
    OpenDatabases();
    FeedSimOptions options;
    options.seed = 22;
    options.cars = cars;
    options.laps = laps;
    const FeedSimSession session = FeedSimulator(options).Generate();
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("kastrow.ini")));
    QByteArray buffer;
    const qsizetype last = static_cast<qsizetype>(session.events.size() * share);
    for (qsizetype i = 0; i < last; ++i) {
      buffer += session.events.at(i).line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    ASSERT_EQ(decoder.ErrorCount, 0) << decoder.ResultText.toStdString();
    ASSERT_EQ(LiveSessionInfo.RunType, QStringLiteral("R"));
    UpdateLapChartData(true);
  }

  // A graph of the chart type with the cars as its custom car list.
  static GraphAnalysis GraphOf(const char* chartType, const QStringList& cars) {
    GraphAnalysis graph;
    graph.LineWidth = 1;
    graph.PointSize = 3;
    graph.Options.Check(QLatin1String(chartType));
    graph.Options.Check(QStringLiteral("mnuCustomCarList"));
    graph.CarList = cars;
    return graph;
  }

  // A refresh with no sender that must draw without an error; the chart's series.
  static QList<ChartSeries> Refreshed(GraphAnalysis& graph) {
    const ChartRefreshResult result = RefreshChart(graph, QString());
    EXPECT_TRUE(result.Drawn);
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    return graph.Chart.Series;
  }

  static QList<QPointF> PointsOf(const ChartSeries& series) {
    QList<QPointF> points;
    for (const ChartPoint& point : series.Points) points.append(QPointF(point.X, point.Y));
    return points;
  }

  // The numbers of the first `count` cars of the competitor table.
  static QStringList FirstCars(int count) {
    QStringList numbers;
    for (qsizetype slot = 0; slot < Competitors.size() && numbers.size() < count; ++slot) {
      numbers << Competitors.at(slot).Number;
    }
    return numbers;
  }

  // A hand-made race in milliseconds (time factor 1) for the worked examples.
  static void StartHandRace() {
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TimeFactor = 1;
    LiveRunningOrder = {TScoreboard{}};
  }
  // A car with its laps from lap 1, ended at cumulated elapsed times (time of day from 10:00), and
  // the next place in the running order.
  static TCompetitorInfo& HandCar(const char* number, const QList<HandLap>& laps) {
    const int32_t slot = FindOrAddCompetitor(QString::fromLatin1(number), -1, true);
    TCompetitorInfo& car = Competitors[slot];
    car.Status = QStringLiteral("Active");
    car.LapTimes = {TLapTimes{}};
    int64_t elapsed = 0;
    for (const HandLap& lap : laps) {
      TLapTimes times;
      times.LapTime = static_cast<int64_t>(lap.Seconds * 1000);
      elapsed += times.LapTime;
      times.ElapsedTime = elapsed;
      times.TOD = 36000000 + elapsed;
      times.LeaderLap = static_cast<int32_t>(car.LapTimes.size());
      times.TrackStatus = QString::fromLatin1(lap.TrackStatus);
      times.LapStatus = QString::fromLatin1(lap.LapStatus);
      car.LapTimes.append(times);
    }
    car.Laps = static_cast<int32_t>(laps.size());
    car.ElapsedTime = elapsed;
    car.LapTime = car.Laps > 0 ? car.LapTimes.last().LapTime : 0;
    LiveRunningOrder.append(TScoreboard{slot, 0});
    return car;
  }
  // Every lap of the lap chart led by the car.
  static void LapChartLedBy(const TCompetitorInfo& car) {
    LapPositions.clear();
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      TLapInfo leader;
      leader.Number = car.Number;
      LapPositions.append({TLapInfo{}, leader});
    }
  }
  // The same lap `count` times.
  static QList<HandLap> Laps(int count, HandLap lap) { return QList<HandLap>(count, lap); }

  static double Seconds(int64_t units) { return units / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1); }

  QTemporaryDir dir_;
  SessionDatabaseFolders folders_;
  QString data_folder_;
};

}  // namespace tarvik
