#pragma once
// Striking laps from the analyses: a lap marked "INVALIDATED" (or, under the tow filter, "TOWLAP")
// keeps its time but no longer counts as the car's best lap, and the orders that follow best laps are
// rebuilt. Everything acts on the live competitor table; the marks are kept in the laps' rows of the
// session file (model/struck_laps.h), so that a restored session keeps them. The
// commands ask through the Dialogs seam; while a question is open the feed goes on decoding, so the car
// is found again by its number and the lap checked again after the answer.
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// After best laps changed: every car's non-tow best and the session best, then the order that follows
// best laps (the fast-lap order in a race, the running order in other sessions).
void RebuildBestLapOrders();

// Every lap marked `mark` is on track again ("T"), or a pit lap ("P") when one of the car's stops was
// made on it.
void ClearLapMarks(TCompetitorInfo& car, const QString& mark);

// The lap times window's "Invalidate Lap" once the car and lap are known: asks to confirm (showing the
// lap's time), marks the lap and, when it was the car's best, finds the new best and says which.
// Nothing happens for an unknown car or lap.
void InvalidateLap(const QString& number, int32_t lap);

// The best laps window's "Invalidate Fast Lap": the car's best lap (its non-tow best under the tow
// filter) after confirmation is marked "INVALIDATED" (the best lap recomputed) or "TOWLAP" (the non-tow
// bests recomputed). Returns whether anything changed.
bool InvalidateFastLap(const QString& number);

// The best laps window's "Reset Invalidated Laps": the car's "INVALIDATED" laps (its "TOWLAP" laps under
// the tow filter) count again and its bests are recomputed over all laps. Returns whether the car was
// found.
bool ResetInvalidatedLaps(const QString& number);

}  // namespace tarvik
