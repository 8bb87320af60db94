/*
 * Keeps the flag periods as a list in order of start, each lasting until the next begins. The
 * constructor's green at 0 gives lookups a period to find. PlanYellows appends without sorting, so
 * it has to run before Checkered cuts the list.
 */
#include "sim_flags.h"

#include <algorithm>

#include "common/rounding.h"
#include "sim_random.h"

namespace tarvik {

SimFlags::SimFlags() { periods_.append({0, 'G'}); }

void SimFlags::PlanYellows(int count, int64_t expectedDuration, int64_t yellowLap, SimRandom& random) {
  const double window = 0.85 * static_cast<double>(expectedDuration) / (count + 1);
  int64_t earliest = 2 * yellowLap;
  for (int i = 0; i < count; ++i) {
    // Leaves at least two yellow laps of green before each yellow.
    const int64_t start = std::max(earliest, Round(window * (i + random.Between(0.6, 1.4))));
    const int64_t end = start + Round(static_cast<double>(yellowLap) * random.Between(2.0, 3.0));
    // Planning stops at the first yellow that would end too late, so there may be fewer than
    // `count`.
    if (end > Round(0.85 * static_cast<double>(expectedDuration))) break;
    periods_.append({start, 'Y'});
    periods_.append({end, 'G'});
    earliest = end + 2 * yellowLap;
  }
}

// A yellow already running at `start` stays and is cut short there.
void SimFlags::Checkered(int64_t start) {
  while (!periods_.isEmpty() && periods_.last().start >= start) periods_.removeLast();
  periods_.append({start, 'K'});
}

int SimFlags::PeriodAt(int64_t elapsed) const {
  // Starts at 1, so the first period also answers for times before 0.
  int period = 1;
  while (period < periods_.size() && periods_[period].start <= elapsed) ++period;
  return period;
}

char SimFlags::At(int64_t elapsed) const { return periods_[PeriodAt(elapsed) - 1].flag; }

}  // namespace tarvik
