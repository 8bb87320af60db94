#pragma once
// The standings of a session: the running order with its gap and laps-behind texts, and the orders by
// last lap, by line position, by non-tow fast time and by overall fast lap. Each routine rebuilds its
// order from scratch on the view copy (ViewCompetitors, ViewRunningOrder, ViewSessionInfo) and writes
// every car's place back into the car; the view's competitor table is the live (or replay) table itself.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The running order's rule outside races (practice, qualifying): `a` belongs above `b` by best lap
// (the second best breaking a tie), cars without a time below every car with one, by laps and then
// elapsed time.
bool TimedCarBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b);

// Builds ViewRunningOrder with each car's Rank, laps and time behind the leader and the car ahead, and
// the leader fields of both session records, then makes it the source's running order (LiveRunningOrder,
// or the replay state's while a replay is shown). Before a race starts the order is the start grid;
// while no car has completed a lap the race order is held as it stands.
void UpdateRunningOrder();

// Slot in Competitors of the car with the largest StartPosition minus Rank (ties go to the smaller
// Rank), or -1 for an empty table.
int32_t FindMostPositionsGained();

// LastLapOrder and each car's LastLapRank: current cars by last lap time, stale ones below.
void UpdateLastLapRank();

// LinePositionOrder and each car's LinePositionRank (races: progress through the lap, also written to
// ProjectedPosition; other sessions: projected best time). Left as it is while the track status is
// empty, "C..." or "U...".
void UpdateLinePositionRank();
// The same whatever the track status: a restored session's places at the cars' latest crossings.
void RankCarsByLinePosition();

// NonTowOrder, each car's NTR, and the session's non-tow fast car and time.
void UpdateNonTowRank();

// FastLapOrder (Value = laps) and each car's OverallRank, by OverallBestTime.
void UpdateFastLapOrder();

}  // namespace tarvik
