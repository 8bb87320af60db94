/*
 * Remembers the laps of deleted stops by car number in one table and corrects reported stop data
 * against it. Both queries compare the noted laps with the car's current PitStopTimes, so a stop
 * the car holds again counts once more although its note stays.
 */
#include "model/deleted_pit_stops.h"

#include <QHash>
#include <QList>
#include <algorithm>

namespace tarvik {
namespace {

// The laps of the deleted stops by car number; few entries, looked up once per car message.
QHash<QString, QList<int32_t>>& DeletedLaps() {
  static QHash<QString, QList<int32_t>> laps;
  return laps;
}

bool HoldsStopOn(const TCompetitorInfo& car, int64_t lap) {
  return std::any_of(car.PitStopTimes.cbegin(), car.PitStopTimes.cend(),
                     [lap](const TSectionTimes& stop) { return stop.SectionIndex == lap; });
}

}  // namespace

void NoteDeletedPitStop(const TCompetitorInfo& car, int32_t lap) {
  QList<int32_t>& laps = DeletedLaps()[car.Number];
  if (!laps.contains(lap)) laps.append(lap);
}

bool IsDeletedPitStop(const TCompetitorInfo& car, int64_t lap) {
  const auto found = DeletedLaps().constFind(car.Number);
  return found != DeletedLaps().cend() && found->contains(lap) && !HoldsStopOn(car, lap);
}

int64_t PitStopsLessDeleted(const TCompetitorInfo& car, int64_t reported) {
  const auto found = DeletedLaps().constFind(car.Number);
  if (found == DeletedLaps().cend()) return reported;
  const auto missing =
      std::count_if(found->cbegin(), found->cend(), [&car](int32_t lap) { return !HoldsStopOn(car, lap); });
  // With 5 stops reported and laps 12 and 30 noted, of which the car holds 30 again, one is
  // missing and 4 is returned.
  return std::max<int64_t>(reported - missing, 0);
}

void ClearDeletedPitStops() { DeletedLaps().clear(); }

}  // namespace tarvik
