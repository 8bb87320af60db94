#pragma once
// In-place ascending quick sorts of an integer array and of a lap array by lap time.
#include <cstdint>
#include <span>

#include "model/competitor_records.h"

namespace tarvik {

// Sorts values[0..high] ascending; nothing happens when high is below 1. A high beyond the array is
// taken as its last index.
void SortIntegers(std::span<int32_t> values, int32_t high);

// Sorts laps by LapTime ascending, moving whole records. A lap time of 0 found at either end of a range
// being partitioned is stored as 3599999 (59:59.999) so that missing times go last.
void SortLaps(TLapTimesArray& laps);

}  // namespace tarvik
