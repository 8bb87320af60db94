#pragma once
// After every timing-line crossing of a car: how the lap in progress compares with the reference laps
// at that line, the car's best rolling lap (one lap's distance ending at any line), the projected lap
// time and, outside races, the projected position; in oval qualifying the projected qualifying total
// and the car's place among the crossings of the same line. Ends by ranking the cars by line position.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// `unused` is not read (the line-crossing handler passes 0). A failing crossing-log query raises a
// DatabaseError to the caller.
void EvaluateQualifyingCrossing(TCompetitorInfo& car, int32_t unused = 0);

// The car's best rolling lap from the crossings its laps hold (a restored session has no evaluation of
// its crossings): the shortest lap's distance between two crossings of one line, taken as the live
// evaluation would have taken it, when it beats the one the car has.
void RebuildRollingLap(TCompetitorInfo& car);

// A restored session's cars as their latest crossings left them (no crossing comes while the feed is
// off): each car placed at a crossing is evaluated there as the live crossing evaluated it, then the
// line positions are ranked.
void EvaluateLatestCrossings();

// The car's place (from 1) among this session's crossings of `timeLine` on `lap` under the track
// status letter, ordered by QTimeToLine; -1 when the car has no such crossing or the database is closed.
int32_t LinePlaceOf(const QString& number, const QString& timeLine, int32_t lap, const QString& trackStatus);

}  // namespace tarvik
