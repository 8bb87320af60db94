#pragma once
// Ascending quick sorts of an integer array (in place) and of a lap array by lap time.
#include <cstdint>
#include <span>

#include "model/competitor_records.h"

namespace tarvik {

// Sorts values[0..high] ascending; nothing happens when high is below 1. A high beyond the array is
// taken as its last index.
void SortIntegers(std::span<int32_t> values, int32_t high);

// sorted becomes laps sorted by LapTime ascending (whole records). A lap time of 0 found at either end
// of a range being partitioned is stored as 3599999 (59:59.999) so that missing times go last.
void SortLapsInto(const TLapTimesArray& laps, TLapTimesArray& sorted);

// The car's SortedLaps is to be its LapTimes sorted as SortLapsInto sorts them. Records of laps not
// written since (the lap list keeps track) stay; only the new lap and the laps written since are
// copied. The sort itself is taken when the sorted list is next read (see TSortedLapList).
void SortCarLaps(TCompetitorInfo& car);

// SortCarLaps, then the second-best lap: the sorted lap after the first one not faster than FastTime
// (a tie counts) gives SecondFastLap and SecondFastTime, when there is one.
void UpdateSecondFastLap(TCompetitorInfo& car);

}  // namespace tarvik
