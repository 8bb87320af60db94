// The lap chart windows and the running order after a drain, for 40 cars and 500 laps, beside the
// 125 ms processing tick (goal: at most 10 ms each).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "graphs/chart_view.h"
#include "graphs/lap_chart_fill.h"
#include "graphs/lap_chart_graph_data.h"
#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "strategy/running_order.h"
#include "strategy/running_order_grid.h"

namespace tarvik {
namespace {

constexpr int kCars = 40;
constexpr int kLaps = 500;

void SetTickCounters(benchmark::State& state) {
  state.counters["tick_ms"] = 125;
  state.counters["goal_ms"] = 10;
}

// 40 cars that have run 500 laps, each lap's position stored in its lap record, as the decoder leaves
// them.
void BuildRace() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = "R";
  LiveSessionInfo.TimeFactor = ViewSessionInfo.TimeFactor = 1;
  for (int c = 0; c < kCars; ++c) {
    TCompetitorInfo car;
    car.Number = QString::number(c + 1);
    car.Laps = kLaps;
    car.Status = "Active";
    car.Driver = "Driver " + car.Number;
    car.LapTime = 60000;
    car.GapOnTrack = 800;
    car.Telemetry.LastLine = "T1";
    for (int lap = 0; lap <= kLaps; ++lap) {
      TLapTimes record;
      record.Lap = record.LeaderLap = lap;
      record.Rank = c + 1;
      record.LapTime = 60000;
      record.ElapsedTime = 60000LL * lap + 100 * c;
      record.LapStatus = "T";
      record.TrackStatus = lap % 50 < 3 ? "Y" : "G";
      car.LapTimes.append(record);
    }
    Competitors.append(car);
  }
  LiveRunningOrder.resize(kCars + 1);
  TrackPositionOrder.resize(kCars + 1);
  for (int place = 1; place <= kCars; ++place) {
    LiveRunningOrder[place] = {place - 1, kLaps};
    TrackPositionOrder[place] = {place - 1, 0};
  }
}

// A completed lap: the lap chart table brought up to date, then the grid filled (one cell changed).
void BM_LapChartFillAfterALap(benchmark::State& state) {
  BuildRace();
  GridCells texts(2, 5);
  LapChartGrid grid(texts);
  UpdateLapChartData(false);
  grid.Fill();
  int turn = 0;
  for (auto _ : state) {
    Competitors[turn % kCars].LapTimes[kLaps].LapStatus = turn % 2 ? "T" : "P";
    ++turn;
    UpdateLapChartData(false);
    benchmark::DoNotOptimize(grid.Fill());
  }
  SetTickCounters(state);
  ResetModelGlobals();
}
BENCHMARK(BM_LapChartFillAfterALap)->Unit(benchmark::kMillisecond);

// A completed lap: the new SessionLog row of one car, then every line read from its last lap on and
// the chart brought up to date.
void BM_LapChartGraphRefreshAfterALap(benchmark::State& state) {
  BuildRace();
  QTemporaryDir dir;
  TheSessionDatabaseFolders.DataFolder = dir.path() + u'/';
  DatabasePath = dir.path() + u'/';
  OpenSessionDatabase("bench.abs", true);
  Statement insert = SessionDatabase.Prepare(
      "INSERT INTO SessionLog (SessionCode, Number, Laps, Rank) VALUES ('R1', ?, ?, ?)");
  SessionDatabase.Begin();
  for (int lap = 1; lap <= kLaps; ++lap) {
    for (int c = 0; c < kCars; ++c) {
      insert.BindAll({QString::number(c + 1), lap, c + 1});
      insert.Execute();
    }
  }
  SessionDatabase.Commit();
  LapChartGraphData data;
  data.AddAllCars(false);
  ChartView view;
  view.resize(800, 500);
  view.Show(data.Chart());
  int turn = 0;
  for (auto _ : state) {
    insert.BindAll({QString::number(turn % kCars + 1), kLaps + 1 + turn / kCars, turn % kCars + 1});
    insert.Execute();
    ++turn;
    const QList<int> changed = data.Refresh(false);
    for (int series = 0; series < changed.size(); ++series)
      view.UpdateSeries(data.Chart(), series, changed[series]);
    view.ScaleAxes();
  }
  SetTickCounters(state);
  CloseSessionDatabase();
  ResetModelGlobals();
}
BENCHMARK(BM_LapChartGraphRefreshAfterALap)->Unit(benchmark::kMillisecond);

// A drain of crossings: the running order's rows rebuilt from the track order and its grid filled.
void BM_RunningOrderRefreshAfterADrain(benchmark::State& state) {
  BuildRace();
  GridCells texts(2, 2);
  texts.SetColCount(DefaultRunningOrderHeaders().size());
  for (int col = 0; col < texts.ColCount(); ++col) texts.SetCell(col, 0, DefaultRunningOrderHeaders()[col]);
  RunningOrderGrid grid(texts);
  TRunningOrder order;
  order.Options.HideInactive = false;
  order.FillGrid = [&] { grid.Fill(order, {}); };
  int turn = 0;
  for (auto _ : state) {
    Competitors[turn % kCars].Telemetry.LastLineTOD += 1000;
    ++turn;
    order.RefreshRunningOrder();
  }
  SetTickCounters(state);
  ResetModelGlobals();
}
BENCHMARK(BM_RunningOrderRefreshAfterADrain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
