// One refresh of the "Live Sections" tab: the row choice, every car's live sections row and the best
// splits grid, for 33 cars on a track of 20 sections (53 columns, every one shown), into the two grid
// widgets. Each tick a car completes a section. The tab refreshes every 500 ms; the goal is 5 ms or
// less, whatever the length of the race (the argument is the laps each car has completed).
#include <benchmark/benchmark.h>

#include "grids/live_sections_grid.h"
#include "grids/live_sections_refresh.h"
#include "model/model_globals.h"
#include "model/view_refresh.h"

namespace tarvik {
namespace {

constexpr int kCars = 33;
constexpr int kSections = 20;
// Base time of one section in milliseconds; 20 of them make a nominal lap of 60000.
constexpr int32_t kSplit = 3000;

// Builds one lap whose first `sectionsRun` sections are timed. `start` is a by-value running
// clock, so each timed section's ElapsedTime is the cumulative time at its end, while LapTime sums
// only the timed sections.
TLapTimes MakeLap(int lap, int64_t start, int32_t offset, int sectionsRun) {
  TLapTimes record;
  record.Lap = lap;
  for (int i = 0; i < kSections; ++i) {
    TSectionTimes entry;
    entry.SectionIndex = lap;
    entry.TrackStatus = QStringLiteral("G");
    if (i < sectionsRun) {
      // The spread varies the times by section and lap but repeats on every run: offset 7, lap 3,
      // i 2 gives 3000 + 7 + 107 = 3114.
      entry.SectionTime = kSplit + offset + (i * 37 + lap * 11) % 200;
      start += entry.SectionTime;
      entry.ElapsedTime = int32_t(start);
      record.LapTime += entry.SectionTime;
    }
    // Sections not yet run are appended too, without a time, so the list has kSections entries and
    // the timed loop can index any of them.
    record.Sections.append(entry);
  }
  return record;
}

void BuildRace(int laps) {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.SessionCode = QStringLiteral("R1");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSectionDigits = 3;
  DiffThreshold = 1.05;
  TrackData.TrackLength = 2.5;
  for (int i = 0; i < kSections; ++i) {
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(i + 1);
    // The sections form a closed loop, each End being the next Start: SF to L1, L1 to L2, up to
    // L19 to SF.
    section.Start = i == 0 ? QStringLiteral("SF") : QStringLiteral("L%1").arg(i);
    section.End = i == kSections - 1 ? QStringLiteral("SF") : QStringLiteral("L%1").arg(i + 1);
    section.SectionType = i % 5 == 4 ? QStringLiteral("T") : QStringLiteral("S");
    section.Length = 2.5 / kSections;
    section.EndDistance = 4023.36 * (i + 1) / kSections;
    TrackData.SectionList.append(section);
  }
  TrackData.Sections = TrackData.LSections = kSections;
  const int64_t lapTime = int64_t(kSplit) * kSections;
  // The session clock is in seconds, the lap times in milliseconds: 50 laps give 51 * 60000 / 1000
  // = 3060.
  LiveSessionInfo.ElapsedTime = double(laps + 1) * lapTime / 1000.0;
  TScoreboard none;
  // Fills index 0 of both orders, so that place p sits at index p and matches the car's Rank.
  none.Slot = -1;
  LiveRunningOrder = FastLapOrder = {none};
  for (int c = 0; c < kCars; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 2);
    car.LastName = QStringLiteral("Driver%1").arg(c);
    car.Status = QStringLiteral("Active");
    car.Rank = c + 1;
    car.Laps = laps;
    car.TimeBLeader = QStringLiteral("1.300");
    car.GapOnTrackText = QStringLiteral("1.300");
    // An empty record at index 0 makes lap n sit at LapTimes[n].
    car.LapTimes.append(TLapTimes());
    for (int lap = 1; lap <= laps; ++lap)
      car.LapTimes.append(MakeLap(lap, (lap - 1) * lapTime, c * 7, kSections));
    const int64_t start = int64_t(laps) * lapTime;
    // The lap in progress, at index laps + 1. Cars have run from 1 to 20 of its sections: car 0
    // one, car 19 all, car 20 one again.
    car.LapTimes.append(MakeLap(laps + 1, start, c * 7, 1 + c % kSections));
    // Lap 3 must be a completed lap, so `laps` has to be at least 3.
    car.FastLap = 3;
    car.FastLapData = car.OptimalLap = car.LapTimes[3];
    car.FastTime = car.FastLapData.LapTime;
    car.LapTime = car.LapTimes[laps].LapTime;
    // With 1 + c % kSections sections run, this index is the last timed one.
    car.ElapsedTime = car.LapTimes[laps + 1].Sections[c % kSections].ElapsedTime;
    car.ProjectedLapTime = int32_t(car.FastTime + 150);
    Competitors.append(car);
    TScoreboard entry;
    entry.Slot = c;
    LiveRunningOrder.append(entry);
    FastLapOrder.append(entry);
  }
  // Car 0 has offset 0, so its lap 3 is the quickest of the cars' fast laps.
  SessionBestLap = Competitors[0].FastLapData;
  // Numbers start at 2, so car 7 is in slot 5; the three team values must agree.
  TeamCars = QStringLiteral("7");
  TeamCar = Competitors[5];
  TeamCarSlot = 5;
  PointViewAtSources();
  // Copied last, once the live session's fields are filled.
  ViewSessionInfo = LiveSessionInfo;
}

void BM_LiveSectionsRefresh(benchmark::State& state) {
  BuildRace(int(state.range(0)));
  LiveSectionsGrid live;
  FastestSplitsGrid best;
  live.resize(1600, 700);
  best.resize(1600, 140);
  LiveSectionsLayoutOptions layout;
  layout.HideDeltas = false;
  layout.BasicFieldsOnly = false;
  layout.SpeedSections = true;
  GridColumnSet columns;
  columns.SetCount(12, kLiveSectionsDefaultWidth);
  BuildLiveSectionsHeaders(columns, layout);
  ResetSectionColumns(columns, layout, [](const QString& text) { return int(text.size()) * 7; });
  // Replaces the widths measured above, and must precede SetColumns for the grid to get them.
  for (int& width : columns.Widths) width = 60;
  SetColumns(live, columns);
  BestSplitsLabels labels;
  AlignFastestSplitsColumns(columns, best.Cells(), labels);
  LiveSectionsOptions options;
  options.HideDeltas = false;
  options.ClearSectionsOnNewLap = false;
  int64_t tick = 0;
  for (auto _ : state) {
    // A car completes a section of its lap in progress.
    TCompetitorInfo& car = Competitors[int(tick % kCars)];
    // Ticks 0 to 32 take section 0 of each car in turn, tick 33 section 1 of car 0. After 660
    // ticks it starts over in the same lap, so the race doesn't grow while being timed.
    TSectionTimes& entry = car.LapTimes[car.Laps + 1].Sections[int(tick / kCars) % kSections];
    // A section's next visit comes 660 ticks later and writes a different time, 3000 at tick 0 and
    // 3060 at tick 660.
    entry.SectionTime = kSplit + int32_t(tick % 300);
    ++tick;
    const LiveSectionsRefreshResult result =
        RefreshLiveSectionsGrids(live.Rows(), ColumnsOf(live), best.Cells(), options);
    benchmark::DoNotOptimize(result.LastRow);
  }
  state.counters["columns"] = columns.Count();
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 5;
  ResetModelGlobals();
}
BENCHMARK(BM_LiveSectionsRefresh)->Arg(50)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
