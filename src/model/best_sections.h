#pragma once
// Per-section best and typical times: each car's best time in every section with the ideal lap built
// from them (OptimalLap), the session-best sections with their holders (SessionBestLap), and the
// averages of recent laps per car (LastGreenLap) and for the session (ReferenceLap under green,
// SectionAverages under caution). In OptimalLap and SessionBestLap a section's SectionIndex holds the
// lap of the best time (and SessionBestLap's Name the holder's number); in LastGreenLap, ReferenceLap
// and SectionAverages it holds the lap at which the average was taken.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The car's best time of section `section` and its ideal lap time; with `section` below 0 every
// section, then the ideal lap time (NewBestSplit is set when that changed).
void UpdateCarBestSections(TCompetitorInfo& car, int32_t section);

// Offers the car's best time of `section` to SessionBestLap; an equal time keeps the earlier holder.
void UpdateSessionBestSections(const TCompetitorInfo& car, int32_t section);

// Refreshes the average time of `section` from the car's recent laps: the green averages (the car's
// LastGreenLap and the session's ReferenceLap) or, after a caution lap, the caution average.
void UpdateSectionAverage(TCompetitorInfo& car, int32_t section);

}  // namespace tarvik
