#include "model/pit_windows.h"

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/order_building.h"

namespace tarvik {

namespace {

int32_t FinalLap(const TCompetitorInfo& car) {
  if (UseIndividualMaxLaps) return car.LapsToGo + car.Laps;
  if (LiveSessionInfo.TotalLaps > 0) return LiveSessionInfo.TotalLaps;
  return LiveSessionInfo.LeaderLap + LiveSessionInfo.ProjectedLapsToGo - 1;
}

}  // namespace

void UpdateCarPitWindows(TCompetitorInfo& car) {
  const double trackLength = LiveSessionInfo.TrackLength;
  if (trackLength <= 0 || car.FuelCapacity <= 0 || car.FuelEconomyGreen <= 0) return;
  const int32_t finalLap = FinalLap(car);
  const double lapsPerTank = car.FuelCapacity / (trackLength / car.FuelEconomyGreen);
  const int64_t stops = Trunc((finalLap + LiveSessionInfo.PaceLaps) / lapsPerTank);
  const int64_t lapsPerStop = Trunc(car.FuelCapacity * car.FuelEconomyGreen / trackLength);
  car.PitWindowLaps.clear();
  // A stop count no race can reach comes from corrupt fuel or lap values: no windows then.
  if (stops <= 0 || stops > kMaxPlausibleIndex) return;
  car.PitWindowLaps.resize(stops);
  for (int64_t i = 0; i < stops; ++i)
    car.PitWindowLaps[i] = static_cast<int32_t>(finalLap - (stops - i) * lapsPerStop);
}

void UpdatePitWindows() {
  for (TCompetitorInfo& car : Competitors) UpdateCarPitWindows(car);
}

}  // namespace tarvik
