#pragma once
// The fuel count of a car's laps: each lap record holds the fuel used since the car's last refuelling
// at the end of that lap.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// A pit lap refuels the car unless its pit-in crossing was under red.
bool IsRefuellingLap(const TLapTimes& lap);

// The fuel one lap under `flag` burns, at that flag's own rate: the track length at the green economy
// under "G", "W" and "K", at the yellow economy under any other flag; 0 when that economy is not set.
double LapFuelUnderFlag(const TCompetitorInfo& car, const QString& flag);

// Counts lap `l` from the lap before it: back to 0 on a refuelling lap; else the fuel of the lap under
// its own flag (TrackStatus) is added.
void CountLapFuel(TCompetitorInfo& car, int32_t l);

// Counts every completed lap again from the laps' own flags and the car's stops, as the feed counted
// them one by one: the session file does not keep the count, so a restored car would otherwise read as
// never having used any fuel.
void RecountLapFuel(TCompetitorInfo& car);

}  // namespace tarvik
