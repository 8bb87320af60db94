#pragma once
#include "model/competitor_records.h"

namespace tarvik {

// Makes TeamCar a copy of the car's record. The car's lap lists (LapTimes, SortedLaps) are copied into
// lists of TeamCar's own, and only the laps written since the last copy of the same car, so that the
// copy costs the same at every message of a long race and no later write to the car has to copy a lap
// list that TeamCar shares. Every other field is shared or copied as by an assignment.
void CopyTeamCar(const TCompetitorInfo& car);

}  // namespace tarvik
