#pragma once
// PENDING CROSS-BRANCH CALLS. The line crossing handler calls two routines that the sessiondb branch
// is still building: RegenerateSectionTimes (section times and SectionLog rows from the car's
// crossings) and EvaluateQualifyingCrossing (qualifying values at the line). Each stand-in has the
// routine's name and arguments and does nothing; once the routines land, their header replaces this
// file.
#include "model/competitor_records.h"

namespace tarvik {

inline void RegenerateSectionTimes(TCompetitorInfo&, bool) {}
inline void EvaluateQualifyingCrossing(TCompetitorInfo&, bool) {}

}  // namespace tarvik
