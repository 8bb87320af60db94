#pragma once
// Growing an order of cars from a feed message: positions come from the feed, so the order is grown
// to reach them, within a bound, and every new entry is empty (Slot -1) rather than pointing at the
// car in slot 0.
#include <cstdint>

#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_records.h"

namespace tarvik {

// Grows `order` to hold index `position`; false (nothing changed) when the position is below 0 or
// beyond any field (kMaxCompetitorSlots).
inline bool GrowOrderTo(TArrayOfScoreboard& order, int32_t position) {
  if (position < 0 || position > kMaxCompetitorSlots) return false;
  while (order.size() <= position) order.append(TScoreboard{-1, 0});
  return true;
}

// Puts the car at `slot` at `position` of the running order (which must be long enough), and empties the
// place it held before: a car holds one place. Another car that reported that place keeps its position
// and is shown by it (the results grid's rule for repeated positions).
inline TScoreboard& TakeRunningOrderPlace(int32_t slot, int32_t position) {
  for (qsizetype place = 1; place < LiveRunningOrder.size(); ++place)
    if (place != position && LiveRunningOrder.at(place).Slot == slot)
      LiveRunningOrder[place] = TScoreboard{-1, 0};
  LiveRunningOrder[position].Slot = slot;
  return LiveRunningOrder[position];
}

}  // namespace tarvik
