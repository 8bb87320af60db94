#pragma once
// Turns the track's bare section list (name, length, start and end timing lines) into the complete
// track model: every named timing line exists, sections and lines know their distance from the control
// line (metres) and are sorted by it, sections are typed (split "S", long "L", timed "T") and counted,
// the pit and control lines are resolved, pit lines know the track line beside them, the per-section
// reference, average and minimum tables are sized and seeded, and every car's section times are
// realigned to the new section order with its best sections recomputed.
#include "model/competitor_records.h"

namespace tarvik {

// Rebuilds the track model from TrackData.SectionList. With resetDistances the timeline distances are
// recomputed from the sections wherever possible; without, only unknown (negative) distances are filled
// in (the line-crossing handler's call after it has measured one line).
void BuildSections(bool resetDistances);

// Sets the car's current timeline and section from the last line it crossed.
void UpdateCurrentSection(TCompetitorInfo& car);

}  // namespace tarvik
