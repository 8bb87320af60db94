#pragma once
// The pit stops that the pit-lane section gives, shared by the Sections reader and the analysis: a
// stop is on the lap its pit lane passage is filed on, the lap the car entered the pit lane in.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Whether the car has a stop recorded for `pitLap` (a stop is recorded once per lap).
bool HasPitStop(const TCompetitorInfo& car, int32_t pitLap);

}  // namespace tarvik
