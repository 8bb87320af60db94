#pragma once
// Stamps laps, section times and line crossings with the flag of their flag period, and writes each
// lap's gap to the leader from the lap chart table (the "Populate Lap Data" command, after the lap
// chart data are rebuilt).
#include <cstdint>

namespace tarvik {

// Index of the first flag period that starts after `elapsed` (FlagPeriods.size() when none does).
int32_t FlagPeriodAfter(int64_t elapsed);

void PrepareLapData();

}  // namespace tarvik
