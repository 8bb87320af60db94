#pragma once
// The race the whole-race benchmarks share: 33 cars, 200 laps on the simulated oval.
#include "feed_simulator.h"

namespace tarvik {

inline FeedSimOptions BenchRaceOptions() {
  FeedSimOptions options;
  options.seed = 33;
  options.cars = 33;
  options.laps = 200;
  options.track = TrackKind::Oval;
  return options;
}

}  // namespace tarvik
