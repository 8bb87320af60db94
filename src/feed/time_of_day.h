#pragma once
// The session's time-of-day clock from the feed's heartbeats.
#include "common/time_format.h"

namespace tarvik {

// How long the last heartbeat, or series heartbeat, stays the session's clock: 5 seconds, in days.
constexpr double kHeartbeatClockAge = 5.787037e-5;

}  // namespace tarvik
