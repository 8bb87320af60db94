/*
 * Matches the trimmed first entry of the comma-separated TeamCars against the car's number before
 * copying.
 */
#include "feed/team_car.h"

#include "model/model_globals.h"
#include "model/team_car_copy.h"

namespace tarvik {

void RefreshTeamCarCopy(const TCompetitorInfo& car) {
  if (TeamCars.isEmpty() || TeamCars.section(QLatin1Char(','), 0, 0).trimmed() != car.Number) return;
  CopyTeamCar(car);
}

}  // namespace tarvik
