/*
 * Finds a car number in the comma list TeamCars; the added commas keep 2 from matching 12.
 */
#include "grids/team_car_list.h"

#include "model/model_globals.h"

namespace tarvik {

int TeamCarIndex(const QString& carNumber) {
  if (TeamCars.isEmpty() || carNumber.isEmpty()) return -1;
  const qsizetype at = (u',' + TeamCars + u',').indexOf(u',' + carNumber + u',');
  return at < 0 ? -1 : at == 0 ? 0 : 1;
}

}  // namespace tarvik
