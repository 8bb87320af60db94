#pragma once
// Passes counted from the crossing log ("LineCrossingLog"), and the save of every car's in-memory
// crossings into that log.
//
// At lap level a car's Passes are the passes it made and Passed the times it was passed; at section
// level the two are the other way round (the passes-per-section chart reads Passed as passes made).
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The car drove from startLine (crossed at startElapsed) to endLine (crossed at endElapsed): every
// other car of this session that crossed the start line after it and the end line before it, both
// strictly inside the window and not under yellow, passed it. The passing car's lap of the row gets
// the pass; the passed car's lap `passedLap` (its CurrentLap when negative) gets the passed count.
// Unknown or mapped lines, an empty start line or a start time of 0 or less count nothing.
void UpdatePasses(TCompetitorInfo& car, int32_t startElapsed, const QString& startLine, int32_t endElapsed,
                  const QString& endLine, int32_t passedLap = -1);

// Clears every pass count and counts again over each car's consecutive crossings; returns the number
// of UpdatePasses calls. The main window's caption shows the progress.
int32_t RecalculatePasses();

// Writes the crossings of every lap of every car to the crossing log, one row per car, line and
// elapsed time of this session (an existing row is updated). Crossing slots that were never filled
// (no line name, or an elapsed time of 0 or less) are not written. A failing row ends the save; the
// rows written before stay.
void SaveLineCrossings();

}  // namespace tarvik
