#pragma once
#include "model/competitor_records.h"

namespace tarvik {

// Copies the car into TeamCar when it is the first car of the team car list.
void RefreshTeamCarCopy(const TCompetitorInfo& car);

}  // namespace tarvik
