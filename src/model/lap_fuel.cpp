#include "model/lap_fuel.h"

#include <QLatin1String>
#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {
namespace {

// The flags under which a lap counts at the green economy.
bool IsGreenFlag(const QString& flag) {
  return flag == QLatin1String("G") || flag == QLatin1String("W") || flag == QLatin1String("K");
}

// A stop recorded in lap `l` long enough not to be a drive-through and not under red: the feed set the
// fuel count of that lap back to 0 when the car came through the pit lane.
bool RefuelledAtStop(const TCompetitorInfo& car, int32_t l) {
  return std::any_of(car.PitStopTimes.cbegin(), car.PitStopTimes.cend(), [l](const TSectionTimes& stop) {
    return stop.SectionIndex == l && stop.SectionTime > MinimumPitTime &&
           stop.TrackStatus != QLatin1String("R");
  });
}

}  // namespace

bool IsRefuellingLap(const TLapTimes& lap) {
  return lap.LapStatus == QLatin1String("P") && PitInLineIndex >= 0 &&
         PitInLineIndex < lap.Crossings.size() &&
         lap.Crossings.at(PitInLineIndex).TrackStatus != QLatin1String("R");
}

double LapFuelUnderFlag(const TCompetitorInfo& car, const QString& flag) {
  const double economy = IsGreenFlag(flag) ? car.FuelEconomyGreen : car.FuelEconomyYellow;
  return economy > 0 ? LiveSessionInfo.TrackLength / economy : 0;
}

void CountLapFuel(TCompetitorInfo& car, int32_t l) {
  if (l <= 0 || l >= car.LapTimes.size()) return;
  TLapTimes& lap = car.LapTimes[l];
  if (IsRefuellingLap(lap)) {
    if (lap.FuelUsed > 0) lap.FuelUsed = 0;
    return;
  }
  lap.FuelUsed = car.LapTimes.at(l - 1).FuelUsed + LapFuelUnderFlag(car, lap.TrackStatus);
}

void RecountLapFuel(TCompetitorInfo& car) {
  if (car.LapTimes.isEmpty()) return;
  car.LapTimes[0].FuelUsed = 0;
  const int32_t last = std::min<int32_t>(car.Laps, int32_t(car.LapTimes.size()) - 1);
  for (int32_t l = 1; l <= last; ++l) {
    CountLapFuel(car, l);
    if (RefuelledAtStop(car, l)) car.LapTimes[l].FuelUsed = 0;
  }
}

}  // namespace tarvik
