/*
 * Looks a car up without adding it, then lets the registry add it only while a slot is free.
 */
#include "feed/feed_cars.h"

#include "feed/kastrow.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {

int32_t FindOrAddFeedCar(TKastrow& decoder, const QString& number, int32_t classKey, bool addIfMissing,
                         int32_t transponderKey, int32_t qualIdKey) {
  const int32_t slot = FindOrAddCompetitor(number, classKey, false, transponderKey, qualIdKey);
  if (slot >= 0 || !addIfMissing) return slot;
  // Only a car that would have to be added counts as an error here.
  if (Competitors.size() >= kMaxCompetitorSlots) {
    ++decoder.ErrorCount;
    return -1;
  }
  return FindOrAddCompetitor(number, classKey, true, transponderKey, qualIdKey);
}

}  // namespace tarvik
