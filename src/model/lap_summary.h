#pragma once
// The per-car values that are computed from all of a car's laps once a session is brought back (a
// snapshot load or a restore from the session database), rather than kept up lap by lap.
#include "model/competitor_records.h"

namespace tarvik {

// For a car with a lap list: SortedLaps (its laps by lap time), AverageLapTime (the plain lap average
// below MaxLapTime) and the second-best lap: the sorted lap after the first one that is not faster
// than FastTime. When there is no such lap, SecondFastLap and SecondFastTime keep their values.
void UpdateLapSummary(TCompetitorInfo& car);

// The car's plain lap average, as CalcAverageLapTime gives it over all its laps; the sum of the laps
// no write touched since is kept (AverageLapSum), so only the last few laps are read at each lap.
int32_t KeptAverageLapTime(TCompetitorInfo& car);

}  // namespace tarvik
