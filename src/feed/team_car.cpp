#include "feed/team_car.h"

#include "model/model_globals.h"

namespace tarvik {

void RefreshTeamCarCopy(const TCompetitorInfo& car) {
  if (TeamCars.isEmpty() || TeamCars.section(QLatin1Char(','), 0, 0).trimmed() != car.Number) return;
  TeamCar = car;
}

}  // namespace tarvik
