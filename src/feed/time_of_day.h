#pragma once
// The session's time-of-day text from the feed's clock.
#include <QString>
#include <cstdint>

namespace tarvik {

// How long the last heartbeat, or series heartbeat, stays the session's clock: 5 seconds, in days.
constexpr double kHeartbeatClockAge = 5.787037e-5;

// Seconds since 1970-01-01 00:00 as "h:mm:ss", moved by offsetHours.
QString TimeOfDayText(int64_t unixSeconds, int32_t offsetHours);

}  // namespace tarvik
