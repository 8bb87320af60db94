#pragma once
// Growing an order of cars from a feed message: positions come from the feed, so the order is grown
// to reach them, within a bound, and every new entry is empty (Slot -1) rather than pointing at the
// car in slot 0.
#include <cstdint>

#include "feed/kastrow.h"
#include "model/session_records.h"

namespace tarvik {

// Grows `order` to hold index `position`; false (nothing changed) when the position is below 0 or
// beyond any field (kMaxCompetitorSlots).
inline bool GrowOrderTo(TArrayOfScoreboard& order, int32_t position) {
  if (position < 0 || position > kMaxCompetitorSlots) return false;
  while (order.size() <= position) order.append(TScoreboard{-1, 0});
  return true;
}

}  // namespace tarvik
