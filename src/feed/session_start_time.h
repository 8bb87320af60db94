#pragma once
// The session's start time of day (LiveSessionInfo.StartTime), which links the feed's elapsed times
// and times of day. Timing systems that count times of day from the session start teach a start time
// of 0, so whether it is known is kept apart from its value.
#include <cstdint>

namespace tarvik {

// True once the feed taught the start time, and also while a start time above 0 stands (one that a
// restored session brought along).
bool SessionStartTimeKnown();
// Takes a start time the feed taught.
void LearnSessionStartTime(int64_t startTime);

}  // namespace tarvik
