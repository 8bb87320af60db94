#pragma once
// Keeps the live competitor table tidy: drops entries that never became a car, sorts the table by car
// number and points the running order, the fast-lap order and the class registry at the new slots.
// Every slot held elsewhere is valid only until UpdateClassRank has run.
#include "model/competitor_records.h"

namespace tarvik {

// An entry without its entry details: no car number or no driver name (a car seen crossing before its
// entry arrived). Displays hide such entries; UpdateClassRank removes them unless they hold timing.
bool IsIncompleteEntry(const TCompetitorInfo& car);

// The car holds timing of its own: completed laps, a timed lap, section or line crossing, or a pit stop.
// Such a car (for instance one seen by a crossing before its entry arrived) is never removed.
bool HasRecordedTiming(const TCompetitorInfo& car);

// Stable sort of Competitors by car number: upper case, every "X" and "T" removed, padded on the left
// with blanks to 3 characters, compared by character code; cars without a driver name go last.
void SortCompetitorsByCarNumber();

// Removes incomplete entries, and entries without a class while in the pit, that hold no timing from
// Competitors, sorts it by car number, then writes each
// car's slot into LiveRunningOrder at its Rank and into FastLapOrder at its OverallRank and names the
// classes the cars belong to. A failure is reported as "Error UpdateClassRank" in DecoderResultText.
void UpdateClassRank();

}  // namespace tarvik
