#pragma once
// The rows a session held in memory gives its session file: a "SessionLog" row per completed lap, a
// "SectionLog" row per timed section and a "LineCrossingLog" row per crossing of each lap, and a
// "FlagTimes" row per flag period. They read only the session passed in (never the live model), so
// they may run on the database's writing thread while the feed goes on.
//
// A lap, section or crossing row the file holds already (written live by this copy, or by an earlier
// load of the same session) is found by its key and takes what the session knows of it; the columns
// only the live decoding knows (the standings at the lap's end, the car's status) stay as written.
#include <cstdint>

#include "model/session_snapshot.h"
#include "platform/database.h"

namespace tarvik {

// The rows one write added.
struct SessionFileRowCounts {
  int64_t laps = 0;
  int64_t sections = 0;
  int64_t crossings = 0;
};

// Writes the rows of laps `firstLap` to `lastLap` (inclusive, clamped to the car's laps) of car
// `slot`; crossings only `withCrossings`.
SessionFileRowCounts WriteLapRows(Database& db, const SessionSnapshot& session, qsizetype slot,
                                  qsizetype firstLap, qsizetype lastLap, bool withCrossings);

// Replaces the session's "FlagTimes" rows by one row per flag period of `session`, in order: the row of
// the period still running is the last, where the live decoding goes on updating it.
void WriteFlagTimesRows(Database& db, const SessionSnapshot& session);

}  // namespace tarvik
