// The linear gap map's refresh (40 cars, 5 bands, ticks, a 1,000 x 120 picture; it runs every 200 ms,
// goal 5 ms or less) and one display tick of ten clocks of the costliest types (race Laps To Go,
// Weather, a staged countdown; they tick every 100 ms, goal 1 ms or less a clock).
#include <benchmark/benchmark.h>

#include <QFont>

#include "display_race.h"
#include "model/view_refresh.h"
#include "scoreboard/clock_display.h"
#include "scoreboard/linear_map_view.h"

namespace tarvik {
namespace {

// Fills the live model first and copies it to the view last, so a change to the race belongs above
// the two view lines.
void LinearMapRace() {
  BuildDisplayRace();
  TTimeLine line;
  line.Name = QStringLiteral("SF");
  TrackData.TimeLines = {line};
  for (TCompetitorInfo& car : Competitors) car.SectionStartTime = 2900000;
  // Taken after the loop above so that the team car's copy carries the section start time too.
  // Slot 7 holds the car numbered 9, as numbers start at 2.
  TeamCar = Competitors[TeamCarSlot];
  PointViewAtSources();
  ViewSessionInfo = LiveSessionInfo;
}

void BM_LinearMapRefresh(benchmark::State& state) {
  LinearMapRace();
  TLinearMapView view;
  // Bands are 5,000 wide with gaps of 3,000: the first runs from -20000 to -15000, the last from
  // 12000 to 17000.
  for (int band = 0; band < 5; ++band)
    view.CustomTimeRanges.append(
        {band * 8000 - 20000, band * 8000 - 15000, QStringLiteral("band"), kRedColor});
  QFont font;
  font.setPixelSize(12);
  TDateTime now = 46000.5;
  for (auto _ : state) {
    // Times are in days, so this moves the clock on by 200 ms, one refresh period, and no two
    // refreshes see the same time.
    now += 0.2 / kSecondsPerDay;
    view.RefreshDisplay({1000, 120}, font, now);
    benchmark::DoNotOptimize(view.bmpBuffer.constBits());
  }
  state.counters["period_ms"] = 200;
  state.counters["goal_ms"] = 5;
  ResetModelGlobals();
}
BENCHMARK(BM_LinearMapRefresh)->Unit(benchmark::kMillisecond);

void BM_ClockTick(benchmark::State& state) {
  BuildDisplayRace();
  PointViewAtSources();
  ViewSessionInfo = LiveSessionInfo;
  // These fields must follow the copy from the live session, which would overwrite them.
  ViewSessionInfo.TODText = QStringLiteral("14:00:00");
  ViewSessionInfo.LapsToGo = 20;
  ViewSessionInfo.ProjectedLapsToGo = 22;
  ViewSessionInfo.StartTime = 36000000;
  ViewSessionInfo.AmbientTemp = 77;
  ViewSessionInfo.TrackTemp = 95;
  ViewSessionInfo.Humidity = 0.5;
  ViewSessionInfo.Pressure = 29.92;
  ViewSessionInfo.WindSpeed = 10;
  ViewSessionInfo.WindDirection = QStringLiteral("NE");
  ViewSessionInfo.WeatherTime = 46000.5;
  ProjectedLapTime = 60000;
  const TClockType types[] = {TClockType::LapsToGo, TClockType::Weather, TClockType::CountdownTo};
  struct Clock {
    TClockType type;
    ClockTargets targets;
    ClockFace face;
  };
  std::vector<Clock> clocks;
  for (int i = 0; i < 10; ++i) {
    // Types take turns: four clocks show laps to go (0, 3, 6, 9), three the weather and three the
    // countdown.
    Clock clock{types[i % 3], {}, {}};
    // 14:30 as a fraction of a day.
    clock.targets.TargetTime = 14.5 / 24;
    for (int stage = 0; stage < 5; ++stage) clock.targets.Stages.append({stage * 300.0, kRedColor});
    clocks.push_back(clock);
  }
  const ClockOptions options{kButtonFaceColor, false};
  for (auto _ : state) {
    // Each face is updated in place and carried into the next tick. One iteration covers all ten
    // clocks, so divide the reported time by ten before comparing it with the goal per clock.
    for (Clock& clock : clocks) UpdateClock(clock.type, clock.targets, options, clock.face);
    benchmark::DoNotOptimize(clocks.back().face.text);
  }
  state.counters["clocks"] = 10;
  state.counters["period_ms"] = 100;
  state.counters["goal_ms_per_clock"] = 1;
  ResetModelGlobals();
}
BENCHMARK(BM_ClockTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
