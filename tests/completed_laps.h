#pragma once
// The laps a simulated session completes: its completed-lap messages, one a row of the session log.
#include <algorithm>

#include "feed_simulator.h"

namespace tarvik::test {

inline int64_t CompletedLaps(const QList<FeedSimEvent>& events) {
  return std::count_if(events.begin(), events.end(),
                       [](const FeedSimEvent& event) { return event.line.startsWith("$C"); });
}

}  // namespace tarvik::test
