/*
 * Works out places within a class by counting rivals, without sorting. Both position functions
 * start at 1 and add one for each car of the same class that stands ahead, one by elapsed time at
 * a lap, the other by the best-lap rule. UpdateClassLeaders instead walks a finished running
 * order, whose slots must match the given cars.
 */
#include "model/class_positions.h"

#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/standings.h"

namespace tarvik {

namespace {

// The elapsed time at which the car completed lap `lap`; 0 when it has not.
int64_t CompletedAt(const TCompetitorInfo& car, qsizetype lap) {
  if (lap < 0 || lap >= car.LapTimes.size()) return 0;
  return std::max<int64_t>(car.LapTimes.at(lap).ElapsedTime, 0);
}

}  // namespace

int32_t ClassPositionAtLap(const ArrayOfCompetitors& cars, int32_t slot, qsizetype lap) {
  if (!IsValidSlot(cars, slot)) return 0;
  const TCompetitorInfo& car = cars.at(slot);
  const int64_t elapsed = CompletedAt(car, lap);
  if (car.ClassNr < 0 || elapsed <= 0) return 0;
  int32_t position = 1;
  for (int32_t other = 0; other < cars.size(); ++other) {
    const TCompetitorInfo& rival = cars.at(other);
    if (other == slot || rival.ClassNr != car.ClassNr) continue;
    // With 500 in slot 4 and rivals at 480, at 500 in slot 2 and at 500 in slot 6, the first two
    // count and the position is 3.
    const int64_t rivalElapsed = CompletedAt(rival, lap);
    if (rivalElapsed > 0 && (rivalElapsed < elapsed || (rivalElapsed == elapsed && other < slot))) ++position;
  }
  return position;
}

int32_t ClassPositionByBestLap(const ArrayOfCompetitors& cars, int32_t slot) {
  if (!IsValidSlot(cars, slot)) return 0;
  const TCompetitorInfo& car = cars.at(slot);
  if (car.ClassNr < 0) return 0;
  int32_t position = 1;
  for (int32_t other = 0; other < cars.size(); ++other) {
    const TCompetitorInfo& rival = cars.at(other);
    if (other == slot || rival.ClassNr != car.ClassNr || !HasCarNumber(rival)) continue;
    // When neither car belongs above the other they are equal, and the smaller slot goes ahead.
    if (TimedCarBelongsAbove(rival, car) || (other < slot && !TimedCarBelongsAbove(car, rival))) ++position;
  }
  return position;
}

bool PlacesCarsAsARace(const TSessionInfo& session) { return session.RunType.startsWith(u'R'); }

void UpdateClassLeaders(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars) {
  for (TClassLeader& leader : ClassLeaders) leader.LeaderSlot = -1;
  for (qsizetype place = 1; place < order.size(); ++place) {
    const int32_t slot = order.at(place).Slot;
    if (!IsValidSlot(cars, slot)) continue;
    const int32_t classNr = cars.at(slot).ClassNr;
    // A leader already set is kept, so the first car found in each class wins.
    if (classNr < 0 || classNr >= ClassLeaders.size() || ClassLeaders.at(classNr).LeaderSlot >= 0) continue;
    ClassLeaders[classNr].LeaderSlot = slot;
  }
}

}  // namespace tarvik
