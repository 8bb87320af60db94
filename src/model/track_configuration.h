#pragma once
// The track of the current session kept in the session database and beside the track map, and the
// default lap of the track.
//
// Several sessions can share one database file, so every row read or written here belongs to one
// session code: the "SessionInfo" row of the session and its "SectionInfo" rows.
#include <cstdint>

namespace tarvik {

class Database;

// Stores the track in the session database (the session's "SessionInfo" row, found by its session
// code or added, and its "SectionInfo" rows, replaced) and each section's alias in the track
// definition file's [Alias] section. TrackData.Complete tells whether every section has both lines.
// Without an open session database, or while UpdateDatabase is off, only the aliases are written.
// Database errors reach the caller.
void SaveTrackConfiguration();

// Rebuilds the track of the session whose "SessionInfo" row in `source` (the session database, or a
// session file read for a restore) has the row id `sessionInfoRow` from that row and the session's
// "SectionInfo" rows (typed by their names), then derives the timelines (BuildSections). Values the row
// leaves null keep theirs. TrackData.Complete is set. Nothing is written to `source`.
void LoadTrackConfiguration(Database& source, int64_t sessionInfoRow);

// Writes the default lap file of the track (the track name with "_DefaultLap.lap", in the data
// folder): expected section times and times to each line of a good lap, overall and per class. The
// lap is the first team car's fast lap when it crossed every line, else the leader's fast lap, else
// the current reference lap.
void SaveDefaultLap();

}  // namespace tarvik
