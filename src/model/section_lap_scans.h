#pragma once
// The last lap of a car that has a time, or a start, in one section, found without walking back over
// the whole race at every message: what was read of the laps is kept per car and section
// (TCompetitorInfo::SectionLapScans) and only laps written since are read again.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The car's kept scan of `section`, after taking back what it read of laps written since.
TSectionLapScan& SectionLapScan(TCompetitorInfo& car, int32_t section);

// The last lap (not below 1) whose section has a time of at least 1; 0 when there is none.
qsizetype LastTimedLap(TCompetitorInfo& car, int32_t section);

// The lap where the section closed at `lap` was started: the last lap from `lap` down to 1 where it
// was, or 0 when there is none; `lap` itself when it is below 1 or past the car's laps.
int32_t LastStartedLap(TCompetitorInfo& car, int32_t section, int32_t lap);

}  // namespace tarvik
