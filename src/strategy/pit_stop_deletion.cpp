/*
 * Takes wrongly recorded stops out of a car's live record. Both deletion calls look the car up by
 * number, pick one entry of its stop list and hand it to RemoveStop, which notes the deletion,
 * drops the entry and brings the stop count, last pit lap and fuel count into line. Unknown cars
 * change nothing.
 */
#include "strategy/pit_stop_deletion.h"

#include <QRegularExpression>
#include <algorithm>

#include "model/competitor_registry.h"
#include "model/deleted_pit_stops.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "strategy/pit_window_calculation.h"

namespace tarvik {
namespace {

TCompetitorInfo* LiveCar(const QString& number) {
  const int32_t slot = number.isEmpty() ? -1 : FindCompetitor(number);
  return IsValidSlot(Competitors, slot) ? &Competitors[slot] : nullptr;
}

void RemoveStop(TCompetitorInfo& car, qsizetype index) {
  // Must come before the removal, as it reads the lap from the entry about to go.
  NoteDeletedPitStop(car, car.PitStopTimes.at(index).SectionIndex);
  car.PitStopTimes.remove(index);
  car.PitStops = std::max<int64_t>(car.PitStops - 1, 0);
  // The largest lap is searched for, so the list's order does not matter; with no stops left it is
  // 0.
  int64_t lastLap = 0;
  for (const TSectionTimes& stop : car.PitStopTimes) lastLap = std::max<int64_t>(lastLap, stop.SectionIndex);
  car.LastPitLap = lastLap;
  // A removed refuelling stop no longer resets the fuel count.
  RecomputeFuelStint(car, MinimumPitTime, LiveSessionInfo.TrackLength);
}

}  // namespace

int32_t StopLapOfCell(const QString& text) {
  // " 12 (4)" gives 12; a number too large for int makes toInt return 0, the same as no match.
  static const QRegularExpression lap(QStringLiteral("^\\s*(\\d+)\\s*(\\(\\d+\\))?\\s*$"));
  const QRegularExpressionMatch match = lap.match(text);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool DeletePitStop(const QString& number, int32_t lap) {
  TCompetitorInfo* car = LiveCar(number);
  if (!car || lap < 1) return false;
  for (qsizetype k = car->PitStopTimes.size() - 1; k >= 0; --k) {
    if (car->PitStopTimes.at(k).SectionIndex != lap) continue;
    RemoveStop(*car, k);
    return true;
  }
  return false;
}

QStringList DeleteLastPitStops(const QStringList& numbers) {
  QStringList done;
  for (const QString& number : numbers) {
    TCompetitorInfo* car = LiveCar(number);
    if (!car || car->PitStopTimes.isEmpty()) continue;
    RemoveStop(*car, car->PitStopTimes.size() - 1);
    done.append(number);
  }
  return done;
}

}  // namespace tarvik
