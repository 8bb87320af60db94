#pragma once
// The laps a simulated session completes, one a row of the session log.
#include <algorithm>

#include "feed_simulator.h"

namespace tarvik::test {

// The laps the server sent; in practice it sends a lap again with a car's new position, as no new lap.
inline int64_t CompletedLaps(const FeedSimSession& session) { return session.record.laps.size(); }

// The completed-lap messages among `events`: the laps of a race, where no lap is sent twice.
inline int64_t CompletedLaps(const QList<FeedSimEvent>& events) {
  return std::count_if(events.begin(), events.end(),
                       [](const FeedSimEvent& event) { return event.line.startsWith("$C"); });
}

}  // namespace tarvik::test
