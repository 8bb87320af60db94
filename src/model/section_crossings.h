#pragma once
// Timing-line crossings turned into section times: the section that starts at the line is opened in
// the car's current lap, the one that ends there is closed, timed and logged ("SectionLog"); on the
// way the car's pit stops, optimal lap, the session's green and caution section averages and the
// driver stints at the pit lines are kept. A car's section times can also be rebuilt from its stored
// crossings.
//
// Live times: a section's StartElapsed and EndElapsed hold the crossings' time of day (TOD); the
// rebuild fills them with the crossings' session elapsed times. Both give the same SectionTime.
#include <cstdint>
#include <functional>

#include "model/competitor_records.h"

namespace tarvik {

// The best-section routines run after a section closes. They belong to the section analysis; the
// analysis installs them here, and until it does they do nothing.
struct SectionCrossingCalls {
  std::function<void(TCompetitorInfo& car, int32_t section)> UpdateSectionAverage = [](TCompetitorInfo&,
                                                                                       int32_t) {};
  std::function<void(const TCompetitorInfo& car, int32_t section)> UpdateSessionBestSections =
      [](const TCompetitorInfo&, int32_t) {};
};
extern SectionCrossingCalls TheSectionCrossingCalls;

// One crossing of one car (the live path).
void RecordSectionCrossing(TCompetitorInfo& car, const TCrossingInfo& crossing);

// rebuild false: passes the car's last crossing (slot Telemetry.TimeLineIndex of lap CurrentLap) to
// RecordSectionCrossing, when the car has it. rebuild true: rebuilds every section time of the car
// and its optimal lap from the crossings kept in its laps.
void RegenerateSectionTimes(TCompetitorInfo& car, bool rebuild);

}  // namespace tarvik
