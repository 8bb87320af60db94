#pragma once
// The lap chart table LapPositions ([lap][position], position 0 unused) of a race, built from the live
// competitor table, and each lap's position (TLapTimes.Rank) in the cars' lap lists.
#include <cstdint>

namespace tarvik {

// Orders the cars at the end of lap `lap` by their elapsed time there and writes the row of that lap
// and each lap's Rank; cars without the lap leave their places empty. A negative lap rebuilds every
// row from 1 to the last.
void BuildLapPositions(int32_t lap);

// In a race with a leader, sizes LapPositions for the session's laps and the leader's laps and fills
// it: with `rebuild` from elapsed times (BuildLapPositions), else from the positions stored in the
// laps, also filling LeaderLaps with the lap record of the car in first place.
void UpdateLapChartData(bool rebuild);

}  // namespace tarvik
