#pragma once
// What the decoder keeps of where each car and each timing line stand in time, which neither a
// session snapshot nor the session database carries, rebuilt from the cars' crossings after a session
// is loaded or restored. Without it the first crossing of each line after a load takes the line as
// never crossed (no car ahead, a gap of the car's whole elapsed time), a section the load found open
// is never timed, and a crossing the server sends again after a restore is not recognised.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Each timing line's latest crossing (TTimeLine.LastElapsed and LastCar) and the lines' crossing lists
// (LineCrossings), from every crossing of every car.
void RebuildLinesLatestCrossings();

// RebuildLinesLatestCrossings one car at a time, so that a long rebuild can let the event loop run
// between cars: made before the first car (the lines start empty), Add for each car of Competitors,
// then Finish (each line's list in time order).
class LinesLatestCrossingsRebuild {
 public:
  LinesLatestCrossingsRebuild();
  void Add(const TCompetitorInfo& car);
  void Finish();
};

// Each car's place at its latest crossing, as the line crossing message leaves it: the lap in
// progress (CurrentLap), the times its lap and its section began, the last line it crossed with the flag
// it crossed under, and its gap on track to the car ahead there. Cars without crossings keep theirs.
void PlaceCarsAtTheirLatestCrossings();

// The latest crossing time of the rows the session file held when a session was loaded into it: a
// crossing up to this time may have its row already (the feed had written it before the load), so its
// row is looked for before one is added. 0 (a new session): every crossing newer than its line's latest
// is new.
extern int64_t CrossingRowsWrittenUntil;

// Notes the latest crossing whose row the open session file holds (CrossingRowsWrittenUntil), so that
// the feed decoded on top of a loaded session looks up the rows of the crossings up to it.
void NoteCrossingRowsInTheFile();

// A section a car has entered and not yet left (or left with no entry seen) was opened on the
// session's time base, and is timed when its other end comes; one entered before the session's start
// was known (its entry crossing's time of day is the crossing's elapsed time) stays on that base and
// gets no time, as in the copy that decoded it.
void TakeOpenSectionsOnTheSessionTimeBase();

}  // namespace tarvik
