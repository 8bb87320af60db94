/*
 * Divides track length by lap time, with the live session's TimeFactor as the number of time units
 * in a millisecond.
 */
#include "model/lap_speed.h"

#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {

double LapSpeed(int64_t lapTime) {
  const double length = LiveSessionInfo.TrackLength;
  if (length <= 0 || lapTime < 1) return 0;
  // A length of 2.5 and 45000 units at factor 1 is 45 seconds, so 200; a factor below 1 counts as
  // 1, which keeps the divisor above zero.
  return length / (static_cast<double>(lapTime) / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1)) * 3600.0;
}

}  // namespace tarvik
