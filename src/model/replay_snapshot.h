#pragma once
// The replay snapshot: the session as it stood at an earlier elapsed time T, built from the live model
// into ReplayState (session record, one competitor entry per live slot, running order, class leaders)
// while the live tables go on receiving the feed. The snapshot's competitor entries share their lap
// lists with the live records and read only the laps completed before T.
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

// T (time units) of a session clock value in seconds, by the live session's time factor; truncated.
int64_t ReplayTimeOfSeconds(double seconds);
// T of a typed elapsed time (an unreadable text reads as 0 seconds); none when the time is too large
// for a feed time.
std::optional<int64_t> ReplayTimeOfText(const QString& text);
// Seconds of a T in time units, by the live session's time factor.
double SecondsOfReplayTime(int64_t t);

// Builds the snapshot at `t` (time units, not below 0), sets ReplayState.Active and points the view
// copy at the snapshot. Returns the number of the last car whose lap in progress at `t` has no
// recorded crossing (its line-position fields stay those of the live record); empty when there is none.
QString BuildReplaySnapshot(int64_t t);

// Leaves the replay view: the view copy shows the live tables again, and the orders the snapshot
// rebuilt from its own cars (last lap, line position, non-tow, fast lap, pit lane) are rebuilt from
// the live cars.
void ShowLiveView();

}  // namespace tarvik
