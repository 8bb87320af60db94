#pragma once
// Laps the user struck from the analyses (the lap times window's "Invalidate Lap", the best laps
// window's "Invalidate Fast Lap"): the lap keeps its time and is marked "INVALIDATED", which keeps it
// out of the car's best lap (FastLap, FastTime, FastLapData, OverallBestTime, BestSpeed) and so out of
// every rank and window that shows the best lap, until the user validates it again. The feed goes on
// counting the lap: its best lap and fast-lap ranks are corrected here as its messages come. The mark
// is kept in the lap's SessionLog row (LapStatus), so a restored session keeps it. Laps the feed itself
// withdraws ("Invalidated") keep their own rules.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The lap status of a lap the user struck.
extern const QString kStruckLapStatus;

// Set once a best lap the feed counts was struck in this session: the feed's fast-lap ranks no longer
// hold, and the orders that follow best laps are built from the cars' best times at every completed
// lap and qualifying message instead (PlaceCarsByBestLapTimes). Cleared with the session data.
extern bool FastLapRanksFromTimes;

bool IsStruckLap(const TLapTimes& lap);

// The car's best lap over its laps (struck ones left out when told): the first lap of the smallest time
// of at least 1 becomes FastLap, FastTime and FastLapData; with none the car has no best lap (FastLap 0,
// FastTime 0, FastLapData an empty lap 0). OverallBestTime and BestSpeed follow.
void RecomputeFastLap(TCompetitorInfo& car, bool skipStruck);

// After the feed set the car's best lap: when it names a struck lap, the best the car held before
// (heldLap, heldTime: the best of its laps not struck) is the car's best again, or, when that is no
// such lap, the best is found over the laps not struck. True when the feed's best was replaced; from
// then on the feed's fast-lap ranks no longer hold (FastLapRanksFromTimes is set).
bool KeepStruckLapOutOfBest(TCompetitorInfo& car, int32_t heldLap, int64_t heldTime);

// The car's new lap `lap`, once stored, when the feed's best was replaced: the lap becomes the best
// when it is faster.
void OfferNewLapAsBest(TCompetitorInfo& car, int32_t lap);

// After a restore read the cars' laps and best laps: a best lap that names a struck lap is found again
// over the laps not struck (the session file may have been written before the next message came).
void KeepStruckLapsOutOfRestoredBest(TCompetitorInfo& car);

// The lap the feed sends again (after a restore, or when its server starts the session over) is the
// stored one when it ends at the same time with the same lap time: a lap the user struck keeps its mark.
bool IsStruckLapSentAgain(const TLapTimes& stored, int64_t elapsedTime, int64_t lapTime);

// Once the feed's fast-lap ranks no longer hold, the orders that follow best laps are built from the
// cars' best times: the fast-lap order and, outside races (where the running order is by best lap),
// the running order. The feed's places would count a lap the user struck. True when the running order
// was built.
bool PlaceCarsByBestLapTimes();

// Writes the lap's status into its SessionLog row (found by car number, lap and elapsed time), so that
// a restore reads the mark back. Nothing while the session file takes no rows.
void StoreLapStatus(const TCompetitorInfo& car, int32_t lap);

}  // namespace tarvik
