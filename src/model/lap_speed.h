#pragma once
// A lap time as a speed at the live session's track length.
#include <cstdint>

namespace tarvik {

// Miles per hour over a lap of `lapTime` time units (TrackLength is in miles); 0 without a track length
// or a time.
double LapSpeed(int64_t lapTime);

}  // namespace tarvik
