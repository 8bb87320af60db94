#pragma once
// The rolling lap average of a qualifying run: each car's best run of LiveSessionInfo.QLaps consecutive
// clean green laps (QTime the run's total, RollingAvgLap its first lap), and the order of the cars by it.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Searches the car's runs from startLap on (1: all laps; 0: only the last ones) and keeps the best of
// every call. A lap is clean with a time, status "T", flag "G" and a gap to the car ahead above
// TowThreshold. QStatus becomes "Calc." with the run copied into QLapTimes, or "N/A".
void CalcCarRollingLapAverage(TCompetitorInfo& car, int32_t startLap);

// Orders the cars by their best run into RollingLapAverageOrder and FastLapOrder and writes QRank.
void UpdateRollingLapAverages();

}  // namespace tarvik
