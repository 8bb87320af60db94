#include "model/team_car_copy.h"

#include "model/model_globals.h"

namespace tarvik {

void CopyTeamCar(const TCompetitorInfo& car) {
  if (&car == &TeamCar) return;
  TLapList laps;
  TLapList sorted;
  laps.swap(TeamCar.LapTimes);
  sorted.swap(TeamCar.SortedLaps);
  TeamCar = car;
  TeamCar.LapTimes.swap(laps);
  TeamCar.SortedLaps.swap(sorted);
  TeamCar.LapTimes.CopyFrom(car.LapTimes);
  TeamCar.SortedLaps.CopyFrom(car.SortedLaps);
}

}  // namespace tarvik
