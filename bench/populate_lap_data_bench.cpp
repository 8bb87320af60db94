// "Populate Lap Data" over a 24-hour race: 60 cars, 800 laps of 20 sections and 12 line crossings, the
// crossing log's 576,000 rows in the session database, a caution every 25 laps. The main window runs it
// a part at each turn of its event loop: the figure is the longest part (goal: far below one display
// tick, 500 ms), beside the whole preparation run as one block, as a single call would hold the window.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "model/lap_chart.h"
#include "model/lap_data_preparation.h"
#include "model/lap_list_settling.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "report_race.h"

namespace tarvik::bench {
namespace {

constexpr int kCars = 60;
constexpr int kLaps = 800;
constexpr int kLines = 12;
constexpr double kDisplayTickMs = 500;
// The part the main window runs at each turn.
constexpr std::chrono::milliseconds kPart{40};

TFlagInfo Period(int64_t start, const char* flag) {
  TFlagInfo period;
  period.StartElapsed = static_cast<int32_t>(start);
  period.TrackStatus = QString::fromLatin1(flag);
  return period;
}

// The race in the model, its crossings in the log (stamped "G", as if a caution had been missed), and
// its flag periods: a caution from the start of every 25th lap of the first car to the end of its
// third.
void BuildRace(const QString& file) {
  BuildReportRace(kCars, kLaps, 5);
  const TLapTimesArray& first = Competitors.at(0).LapTimes;
  FlagPeriods = {Period(0, "G")};
  for (int lap = 25; lap + 2 < kLaps; lap += 25) {
    FlagPeriods.append(Period(first.at(lap - 1).ElapsedTime, "Y"));
    FlagPeriods.append(Period(first.at(lap + 2).ElapsedTime, "G"));
  }
  LiveSessionInfo.SessionCode = QStringLiteral("R.I");
  OpenSessionDatabase(file, true);
  SessionDatabase.Begin();
  Statement insert = SessionDatabase.Prepare(QStringLiteral(
      "INSERT INTO LineCrossingLog (SessionCode, Number, TimeLine, ElapsedTime, TrackStatus, Lap) "
      "VALUES ('R.I', ?1, ?2, ?3, 'G', ?4)"));
  for (TCompetitorInfo& car : Competitors) {
    for (int lap = 1; lap <= kLaps; ++lap) {
      TLapTimes& record = car.LapTimes[lap];
      QList<TCrossingInfo> crossings;
      for (int line = 0; line < kLines; ++line) {
        TCrossingInfo crossing;
        crossing.Number = car.Number;
        crossing.TimeLine = QStringLiteral("L%1").arg(line);
        crossing.ElapsedTime = record.ElapsedTime - record.LapTime + record.LapTime * line / kLines;
        crossing.TrackStatus = record.TrackStatus;
        crossings.append(crossing);
        insert.BindText(1, car.Number);
        insert.BindText(2, crossing.TimeLine.text());
        insert.BindInt64(3, crossing.ElapsedTime);
        insert.BindInt64(4, lap);
        insert.Execute();
      }
      record.Crossings = crossings;
    }
  }
  SessionDatabase.Commit();
  SettleLapLists();
}

void BM_PopulateLapDataLongestPart(benchmark::State& state) {
  QTemporaryDir dir;
  double longestMs = 0;
  double wholeMs = 0;
  double chartMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildRace(dir.filePath(QStringLiteral("parts.abs")));
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    UpdateLapChartData(false);
    chartMs = double(clock.nsecsElapsed()) / 1e6;
    LapDataPreparation preparation;
    bool done = false;
    while (!done) {
      clock.restart();
      done = preparation.RunSteps(kPart);
      longestMs = std::max(longestMs, double(clock.nsecsElapsed()) / 1e6);
    }
    SessionDatabase.Settle();
    state.PauseTiming();
    CloseSessionDatabase();
    BuildRace(dir.filePath(QStringLiteral("whole.abs")));
    UpdateLapChartData(false);
    clock.restart();
    PrepareLapData();
    SessionDatabase.Settle();
    wholeMs = double(clock.nsecsElapsed()) / 1e6;
    CloseSessionDatabase();
    state.ResumeTiming();
  }
  state.counters["longest_part_ms"] = longestMs;
  state.counters["lap_chart_ms"] = chartMs;
  state.counters["whole_at_once_ms"] = wholeMs;
  state.counters["goal_ms"] = kDisplayTickMs;
  ResetModelGlobals();
}
BENCHMARK(BM_PopulateLapDataLongestPart)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarvik::bench
