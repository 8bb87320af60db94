#pragma once
// The pit stops that the pit-lane section gives, shared by the Sections reader and the analysis.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The lap a pit-lane passage that ended in `lap` stops in: the lap before when the pit lane ends past
// the control line (TrackData.SameControlLine).
int32_t PitLapOf(int32_t lap);

// Whether the car has a stop recorded for `pitLap` (a stop is recorded once per lap).
bool HasPitStop(const TCompetitorInfo& car, int32_t pitLap);

}  // namespace tarvik
