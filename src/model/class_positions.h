#pragma once
// Positions within a class: a car's place among the cars of its class at the end of a lap (in a race
// as the lap chart places the cars of the whole field, by the elapsed time at which each completed the
// lap; in practice and qualifying by the order that sets Rank there, the best laps), and the leading
// car of each class in the running order.
#include <cstdint>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// The place of the car at `slot` among the cars of its class (the same ClassNr) that completed lap
// `lap`: one more than those that completed it at a smaller elapsed time (at an equal one, those of a
// smaller slot). 0 when the car has no class or has not completed the lap with an elapsed time.
int32_t ClassPositionAtLap(const ArrayOfCompetitors& cars, int32_t slot, qsizetype lap);

// The place of the car at `slot` among the cars of its class by the running order's rule of practice
// and qualifying (TimedCarBelongsAbove) as the cars stand now: one more than those that belong above it
// (of cars equal by the rule, those of a smaller slot, as the order keeps them). 0 when the car has no
// class.
int32_t ClassPositionByBestLap(const ArrayOfCompetitors& cars, int32_t slot);

// The session's cars are placed as in a race (by laps completed), not by best lap.
bool PlacesCarsAsARace(const TSessionInfo& session);

// Sets each class's LeaderSlot in ClassLeaders to the slot of its first car in `order` (element n the
// car at place n), or -1 when the order holds none of its cars.
void UpdateClassLeaders(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars);

}  // namespace tarvik
