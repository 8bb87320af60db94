#pragma once
// The race the whole-race benchmarks share: 33 cars, 200 laps on the simulated oval.
#include <QByteArray>
#include <QList>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/session_database.h"

namespace tarvik {

inline FeedSimOptions BenchRaceOptions() {
  FeedSimOptions options;
  options.seed = 33;
  options.cars = 33;
  options.laps = 200;
  options.track = TrackKind::Oval;
  return options;
}

// The session's lines in pieces of `perDrain` messages, as the processing timer takes them.
inline QList<QByteArray> SessionDrains(const FeedSimOptions& options, int perDrain) {
  QList<QByteArray> drains;
  QByteArray drain;
  int messages = 0;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) {
    drain += event.line;
    if (++messages % perDrain == 0) {
      drains.append(drain);
      drain.clear();
    }
  }
  if (!drain.isEmpty()) drains.append(drain);
  return drains;
}

}  // namespace tarvik
