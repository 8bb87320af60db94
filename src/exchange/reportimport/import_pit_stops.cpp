/*
 * Scans the car's stops one by one, matching on SectionIndex, which in a stop holds the lap
 * number.
 */
#include "exchange/reportimport/import_pit_stops.h"

#include <algorithm>

namespace tarvik {

bool HasPitStop(const TCompetitorInfo& car, int32_t pitLap) {
  return std::any_of(car.PitStopTimes.cbegin(), car.PitStopTimes.cend(),
                     [pitLap](const TSectionTimes& stop) { return stop.SectionIndex == pitLap; });
}

}  // namespace tarvik
