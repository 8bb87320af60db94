#pragma once
// Positions within a class: a car's place among the cars of its class at the end of a lap, as the lap
// chart places the cars of the whole field (by the elapsed time at which each completed the lap), and
// the leading car of each class in the running order.
#include <cstdint>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// The place of the car at `slot` among the cars of its class (the same ClassNr) that completed lap
// `lap`: one more than those that completed it at a smaller elapsed time (at an equal one, those of a
// smaller slot). 0 when the car has no class or has not completed the lap with an elapsed time.
int32_t ClassPositionAtLap(const ArrayOfCompetitors& cars, int32_t slot, qsizetype lap);

// Sets each class's LeaderSlot in ClassLeaders to the slot of its first car in `order` (element n the
// car at place n), or -1 when the order holds none of its cars.
void UpdateClassLeaders(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars);

}  // namespace tarvik
