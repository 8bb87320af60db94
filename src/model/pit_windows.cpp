/*
 * Counts fuel stops back from the end of the race: UpdatePitWindows walks the competitor table,
 * FinalLap picks each car's last lap, and PitWindowLapsFor turns it and the fuel figures into the
 * list stored on the car.
 */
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

QList<int32_t> PitWindowLapsFor(double capacity, double greenEconomy, double trackLength, int32_t finalLap,
                                int32_t paceLaps) {
  if (trackLength <= 0 || capacity <= 0 || greenEconomy <= 0) return {};
  const double lapsPerTank = capacity / (trackLength / greenEconomy);
  const int64_t stops = Trunc((finalLap + paceLaps) / lapsPerTank);
  const int64_t lapsPerStop = Trunc(capacity * greenEconomy / trackLength);
  // A stop count no race can reach comes from corrupt fuel or lap values: no windows then.
  if (stops <= 0 || stops > kMaxPlausibleIndex) return {};
  QList<int32_t> laps(stops);
  // With 18 gallons, 4 mpg, 2 miles, final lap 100 and 3 pace laps a tank lasts 36 laps, so 103 /
  // 36 gives 2 stops, at laps 28 and 64.
  for (int64_t i = 0; i < stops; ++i) laps[i] = static_cast<int32_t>(finalLap - (stops - i) * lapsPerStop);
  return laps;
}

void UpdateCarPitWindows(TCompetitorInfo& car) {
  const double trackLength = LiveSessionInfo.TrackLength;
  // Returning here keeps the car's list; PitWindowLapsFor would hand back an empty one.
  if (trackLength <= 0 || car.FuelCapacity <= 0 || car.FuelEconomyGreen <= 0) return;
  car.PitWindowLaps = PitWindowLapsFor(car.FuelCapacity, car.FuelEconomyGreen, trackLength, FinalLap(car),
                                       LiveSessionInfo.PaceLaps);
}

void UpdatePitWindows() {
  for (TCompetitorInfo& car : Competitors) UpdateCarPitWindows(car);
}

}  // namespace tarvik
