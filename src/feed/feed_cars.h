#pragma once
// How the feed handlers find cars: the competitor registry's lookup, except that the decoder never
// adds a car in a slot that has no result code (kMaxCompetitorSlots and beyond). Such a message finds
// no car (-1), as a message for an unknown car does, and counts in the decoder's ErrorCount.
#include <QString>
#include <cstdint>

namespace tarvik {

class TKastrow;

int32_t FindOrAddFeedCar(TKastrow& decoder, const QString& number, int32_t classKey, bool addIfMissing,
                         int32_t transponderKey = -1, int32_t qualIdKey = -1);

}  // namespace tarvik
