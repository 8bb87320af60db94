#pragma once
// Pit stops the engineer deleted as wrongly recorded (a car that only drove through the pit lane, a
// stop counted twice). The feed and the series go on reporting each car's stop count and last pit lap
// with the deleted stops in them; those reports are taken less the deleted stops, so that no later
// message brings a deleted stop back as an empty one. Kept for the cars of the session; the session
// file keeps its rows, so a restored session has the stops again.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Notes that the car's stop on `lap` was deleted.
void NoteDeletedPitStop(const TCompetitorInfo& car, int32_t lap);

// Whether `lap` is the lap of a stop deleted from the car that the car does not hold again.
bool IsDeletedPitStop(const TCompetitorInfo& car, int64_t lap);

// A stop count reported for the car, less the deleted stops it does not hold again; at least 0.
int64_t PitStopsLessDeleted(const TCompetitorInfo& car, int64_t reported);

// Forgets every deleted stop (the car table is cleared).
void ClearDeletedPitStops();

}  // namespace tarvik
