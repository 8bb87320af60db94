#pragma once
// The team car list (TeamCars, a comma list of car numbers whose first entry is the main team car) as
// the grids read it.
#include <QString>

namespace tarvik {

// Where a car stands in the team car list: 0 the first team car, 1 another team car, -1 none.
int TeamCarIndex(const QString& carNumber);

}  // namespace tarvik
