// The graph windows' other chart types, the weather overlays and the line chart. Each chart builder
// draws 10 cars of 500 laps beside the 500 ms display period that refreshes the graph windows (goal
// 50 ms, as the gap chart); "Current Lap" redraws after every drain with crossings, beside the 125 ms
// processing tick (goal 10 ms); the weather overlays draw five channels over a week of minute readings
// beside the "Weather" chart's 30 s timer (goal 20 ms). The line chart places one drain's crossings
// beside the 125 ms tick (goal 5 ms), and its "Refresh" reads 40 cars x 12 lines of 250 or 500 laps
// from the crossing log (the 500-lap read should take at most 2.5 times the 250-lap one).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "graphs/chart_option_rules.h"
#include "graphs/chart_refresh.h"
#include "graphs/graph_analysis.h"
#include "graphs/line_chart.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {
namespace {

constexpr int kCars = 10;
constexpr int kLaps = 500;
constexpr int kSections = 6;
constexpr int kLines = 4;

void ReportGoal(benchmark::State& state, double goal, double period) {
  state.counters["goal_ms"] = goal;
  state.counters["period_ms"] = period;
}

TSectionData Section(int k) {
  TSectionData section;
  section.Name = QStringLiteral("S%1").arg(k + 1);
  section.Alias = section.Name;
  section.SectionType = QStringLiteral("S");
  section.Length = 0.4;
  section.EndDistance = 643.7 * (k + 1);
  return section;
}

// 10 cars of 500 laps with section times, line crossings, gaps, push-to-pass and passes.
void BuildRace() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TimeFactor = 10;
  LiveSessionInfo.TrackLength = 2.4;
  LiveRunningOrder = {TScoreboard{}};
  for (int k = 0; k < kSections; ++k) TrackData.SectionList.append(Section(k));
  for (int k = 0; k < kLines; ++k) {
    TTimeLine line;
    line.Name = line.TrackTimeLine = QStringLiteral("L%1").arg(k);
    line.Distance = 965.6 * k;
    TrackData.TimeLines.append(line);
  }
  LapPositions.fill(QList<TLapInfo>(kCars + 1), kLaps + 1);
  for (int i = 0; i < kCars; ++i) {
    const int32_t slot = FindOrAddCompetitor(QString::number(i + 1), -1, true);
    TCompetitorInfo& car = Competitors[slot];
    car.Status = QStringLiteral("Active");
    car.ClassNr = i % 2;
    car.LapTimes.resize(kLaps + 1);
    int64_t elapsed = 0;
    for (int lap = 1; lap <= kLaps; ++lap) {
      TLapTimes& times = car.LapTimes[lap];
      times.LapTime = 900000 + (lap * 7919 + i * 104729) % 20000;
      times.Crossings.resize(kLines);
      for (int k = 0; k < kLines; ++k) {
        times.Crossings[k].ElapsedTime = elapsed + k * times.LapTime / kLines;
        times.Crossings[k].GapOnTrack = 5000 + k * 300 + i;
      }
      elapsed += times.LapTime;
      times.ElapsedTime = elapsed;
      times.TOD = 360000000 + elapsed;
      times.LeaderLap = lap;
      times.GapOnTrack = times.MinimumGap = 8000 + i * 1000;
      times.TrackStatus = lap % 40 < 3 ? QStringLiteral("Y") : QStringLiteral("G");
      times.LapStatus = lap % 60 == 0 ? QStringLiteral("P") : QStringLiteral("T");
      times.PushToPass = 200 - lap % 200;
      times.Passes = lap % 3;
      times.Sections.resize(kSections);
      for (int k = 0; k < kSections; ++k) {
        times.Sections[k].SectionTime = static_cast<int32_t>(times.LapTime / kSections);
        times.Sections[k].GapOnTrack = 9000 + k;
        times.Sections[k].P2PUsed = k % 2;
        times.Sections[k].Passed = k % 3;
      }
      LapPositions[lap][i + 1].Number = car.Number;
    }
    car.Laps = kLaps;
    car.CurrentLap = kLaps;
    car.LapTime = car.LapTimes.last().LapTime;
    car.ElapsedTime = elapsed;
    car.FastLapData = car.LapTimes.at(kLaps / 2);
    car.SortedLaps = car.LapTimes.List();
    LiveRunningOrder.append(TScoreboard{slot, 0});
  }
  TeamCar = Competitors.at(1);
  FastLapOrder = {TScoreboard{}, TScoreboard{0, 0}};
}

// The chart types with the items each needs.
const QList<QStringList> kCharts = {
    {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"},
    {"mnuGapToLeaderAnalysis"},
    {"mnuGapToClassLeaderAnalysis"},
    {"mnuTowAnalysis", "mnuS3"},
    {"mnuLapDiffAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"},
    {"mnuLapAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"},
    {"mnuSectionAnalysis", "mnuS3"},
    {"mnuAverageLaptimes"},
    {"mnuP2PRemaining"},
    {"mnuP2PUsed"},
    {"mnuP2PUsedPerSection"},
    {"mnuPassesPerSection"},
    {"mnuPassesPerLap"},
};

GraphAnalysis GraphFor(const QStringList& items) {
  GraphAnalysis graph;
  graph.LineWidth = 1;
  graph.PointSize = 3;
  AddSectionItems(graph, 2);
  graph.Options.Check(QStringLiteral("mnuSelectAllCars"));
  for (const QString& item : items) graph.Options.Check(item);
  return graph;
}

void BM_ChartBuilder(benchmark::State& state) {
  BuildRace();
  for (TCompetitorInfo& car : Competitors) car.Class = QStringLiteral("GT");
  const QStringList& items = kCharts.at(state.range(0));
  GraphAnalysis graph = GraphFor(items);
  // The refresh as the window asks for it when shown: the chart drawn whole.
  for (auto _ : state) {
    RefreshChart(graph, QString());
    benchmark::DoNotOptimize(graph.Chart.Series.size());
  }
  qsizetype points = 0;
  for (const ChartSeries& series : graph.Chart.Series) points += series.Points.size();
  state.SetLabel(items.first().toStdString());
  state.counters["points"] = double(points);
  ReportGoal(state, 50, 500);
  ResetModelGlobals();
}
BENCHMARK(BM_ChartBuilder)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

void BM_CurrentLapRefresh(benchmark::State& state) {
  BuildRace();
  for (TCompetitorInfo& car : Competitors) car.Class = QStringLiteral("GT");
  GraphAnalysis graph = GraphFor({"mnuLapDiffAnalysis", "mnuBaseLapBestLap", "mnuCompareCurrentLap"});
  for (auto _ : state) {
    RefreshChart(graph, QString());
    benchmark::DoNotOptimize(graph.Chart.Series.size());
  }
  ReportGoal(state, 10, 125);
  ResetModelGlobals();
}
BENCHMARK(BM_CurrentLapRefresh)->Unit(benchmark::kMillisecond);

// A database folder of the benchmark's own.
class BenchDatabase {
 public:
  BenchDatabase() {
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("bench.abs"), true);
  }
  ~BenchDatabase() { CloseSessionDatabase(); }

 private:
  QTemporaryDir dir_;
};

void BM_WeatherOverlays(benchmark::State& state) {
  ResetModelGlobals();
  BenchDatabase database;
  constexpr int kReadings = 7 * 1440;
  WeatherDatabase.Begin();
  Statement insert =
      WeatherDatabase.Prepare(QStringLiteral("INSERT INTO Weather (TOD, AmbientTemp, TrackTemp, Pressure, "
                                             "Humidity, WindSpeed) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  for (int i = 0; i < kReadings; ++i) {
    insert.BindAll({46000.0 + i / 1440.0, 20.0 + i % 7, 30.0 + i % 11, 1013.0, 40.0 + i % 5, i % 9});
    insert.Execute();
  }
  WeatherDatabase.Commit();
  CarPalette = {0x0000FF};
  GraphAnalysis graph = GraphFor({"mnuWeather", "mnuvsTimeOfDay", "mnuAmbientTemp", "mnuTrackTemp",
                                  "mnuPressure", "mnuWindSpeed", "mnuHumidity"});
  for (auto _ : state) {
    RefreshChart(graph, QString());
    benchmark::DoNotOptimize(graph.Chart.Series.size());
  }
  state.counters["points"] = double(graph.Chart.Series.size() * graph.Chart.Series.first().Points.size());
  ReportGoal(state, 20, 30000);
  ResetModelGlobals();
}
BENCHMARK(BM_WeatherOverlays)->Unit(benchmark::kMillisecond);

constexpr int kLineCars = 40;
constexpr int kLineLines = 12;

void LineChartTrack() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  for (int k = 0; k < kLineLines; ++k) {
    TTimeLine line;
    line.Name = line.TrackTimeLine = QStringLiteral("T%1").arg(k);
    TrackData.TimeLines.append(line);
  }
  LiveRunningOrder = {TScoreboard{}};
  for (int i = 0; i < kLineCars; ++i) {
    LiveRunningOrder.append(TScoreboard{FindOrAddCompetitor(QString::number(i + 1), -1, true), 0});
  }
}

// The time of the crossing of car i at line k on lap `lap`: 90 s laps, cars 1.5 s apart.
int32_t CrossingTime(int lap, int k, int i) { return (lap - 1) * 90000 + k * 7500 + i * 1500; }

// One drain: the whole field through one line of lap 501, into a chart of 500 laps.
void BM_LineChartDrain(benchmark::State& state) {
  LineChartTrack();
  LineChart chart;
  for (int lap = 1; lap <= kLaps; ++lap) {
    for (int k = 0; k < kLineLines; ++k) {
      for (int i = 0; i < kLineCars; ++i) {
        chart.PlaceCrossing(TrackData.TimeLines.at(k).Name, QString::number(i + 1), CrossingTime(lap, k, i),
                            lap, QStringLiteral("G"), QStringLiteral("T"), CrossingTime(lap, k, i), lap);
      }
    }
  }
  int line = 0;
  for (auto _ : state) {
    const int lap = kLaps + 1 + line / kLineLines;
    const int k = line++ % kLineLines;
    for (int i = 0; i < kLineCars; ++i) {
      chart.PlaceCrossing(TrackData.TimeLines.at(k).Name, QString::number(i + 1), CrossingTime(lap, k, i),
                          lap, QStringLiteral("G"), QStringLiteral("T"), CrossingTime(lap, k, i), lap);
    }
  }
  ReportGoal(state, 5, 125);
  ResetModelGlobals();
}
BENCHMARK(BM_LineChartDrain)->Unit(benchmark::kMillisecond);

// Logs every line's crossings of laps first..last, as the session file's writer does.
void LogCrossings(int first, int last) {
  SessionDatabase.Begin();
  Statement insert =
      SessionDatabase.Prepare(QStringLiteral("INSERT INTO LineCrossingLog (Number, TimeLine, ElapsedTime, "
                                             "TrackStatus, CrossingStatus, Lap, LeaderLap, TOD) "
                                             "VALUES (?1, ?2, ?3, 'G', 'T', ?4, ?4, ?3)"));
  for (int lap = first; lap <= last; ++lap) {
    for (int k = 0; k < kLineLines; ++k) {
      for (int i = 0; i < kLineCars; ++i) {
        insert.BindAll(
            {QString::number(i + 1), TrackData.TimeLines.at(k).Name, CrossingTime(lap, k, i), lap});
        insert.Execute();
      }
    }
  }
  SessionDatabase.Commit();
}

// Reading the whole log from its start, as the "Refresh" item does.
void BM_LineChartRefresh(benchmark::State& state) {
  const int laps = static_cast<int>(state.range(0));
  LineChartTrack();
  BenchDatabase database;
  LogCrossings(1, laps);
  LineChart chart;
  for (auto _ : state) {
    chart.Refresh(true, true);
    benchmark::DoNotOptimize(LapDetails.size());
  }
  state.counters["crossings"] = double(laps * kLineLines * kLineCars);
  ResetModelGlobals();
}
BENCHMARK(BM_LineChartRefresh)->ArgName("laps")->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

// A chart that has read the log, hidden while the next lap is logged and shown again: it reads only
// the rows logged since its last read, so its cost does not grow with the laps read before.
void BM_LineChartShownAgain(benchmark::State& state) {
  const int laps = static_cast<int>(state.range(0));
  LineChartTrack();
  BenchDatabase database;
  LogCrossings(1, laps - 1);
  LineChart chart;
  chart.Refresh(true, true);
  LogCrossings(laps, laps);
  for (auto _ : state) {
    QElapsedTimer shown;
    shown.start();
    chart.Refresh(false, true);
    state.SetIterationTime(shown.nsecsElapsed() / 1e9);
  }
  state.counters["goal_ms"] = 300;
  state.counters["crossings_read_before"] = double(chart.LastRowRead() - kLineLines * kLineCars);
  ResetModelGlobals();
}
BENCHMARK(BM_LineChartShownAgain)
    ->ArgName("laps")
    ->Arg(50)
    ->Arg(800)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
