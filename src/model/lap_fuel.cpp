#include "model/lap_fuel.h"

#include <QLatin1String>
#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {
namespace {

// The flags under which a lap counts at the green economy.
bool IsGreenFlag(const TInternedText& flag) {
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

void CountLapFuel(TCompetitorInfo& car, int32_t l, bool endedGreen) {
  if (l <= 0 || l >= car.LapTimes.size()) return;
  TLapTimes& lap = car.LapTimes[l];
  if (IsRefuellingLap(lap)) {
    if (lap.FuelUsed > 0) lap.FuelUsed = 0;
    return;
  }
  const TLapTimes& previous = car.LapTimes.at(l - 1);
  if (endedGreen && (l < 2 || previous.TrackStatus == QLatin1String("G")) && car.FuelEconomyGreen > 0) {
    lap.FuelUsed = previous.FuelUsed + LiveSessionInfo.TrackLength / car.FuelEconomyGreen;
  } else if (car.FuelEconomyYellow > 0) {
    lap.FuelUsed = previous.FuelUsed + LiveSessionInfo.TrackLength / car.FuelEconomyYellow;
  }
}

void RecountLapFuel(TCompetitorInfo& car) {
  if (car.LapTimes.isEmpty()) return;
  car.LapTimes[0].FuelUsed = 0;
  const int32_t last = std::min<int32_t>(car.Laps, int32_t(car.LapTimes.size()) - 1);
  for (int32_t l = 1; l <= last; ++l) {
    CountLapFuel(car, l, IsGreenFlag(car.LapTimes.at(l).TrackStatus));
    if (RefuelledAtStop(car, l)) car.LapTimes[l].FuelUsed = 0;
  }
}

}  // namespace tarvik
