#pragma once
// Pacing of a session on the wire: an event is due its session time divided by the speed factor after
// sending began (speed 1 is real time, 10 ten times faster); speed 0 sends everything at once.
#include <QIODevice>

#include "feed_simulator.h"

namespace tarvik {

double DueMs(const FeedSimSession& session, const FeedSimEvent& event, double speed);

// Writes the whole session to `out`, waiting between lines as the pacing says. False when a write
// fails (the reader went away).
bool WriteSessionPaced(QIODevice& out, const FeedSimSession& session, double speed);

}  // namespace tarvik
