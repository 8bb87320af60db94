#include "exchange/reportimport/import_pit_stops.h"

#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {

int32_t PitLapOf(int32_t lap) { return TrackData.SameControlLine ? lap - 1 : lap; }

bool HasPitStop(const TCompetitorInfo& car, int32_t pitLap) {
  return std::any_of(car.PitStopTimes.cbegin(), car.PitStopTimes.cend(),
                     [pitLap](const TSectionTimes& stop) { return stop.SectionIndex == pitLap; });
}

}  // namespace tarvik
