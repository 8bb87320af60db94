/*
 * Settles the live car table through const access, since freezing needs no writable car.
 */
#include "model/lap_list_settling.h"

#include "model/model_globals.h"

namespace tarvik {

void SettleLapLists() {
  DropUnreadFrozenListCaches();
  for (const TCompetitorInfo& car : std::as_const(Competitors)) car.LapTimes.FreezeCompletedLaps();
}

}  // namespace tarvik
