#include "model/lap_summary.h"

#include "model/lap_sorts.h"
#include "model/lap_validation.h"

namespace tarvik {

void UpdateLapSummary(TCompetitorInfo& car) {
  if (car.LapTimes.isEmpty()) return;
  SortCarLaps(car);
  car.AverageLapTime = CalcAverageLapTime(car.LapTimes, 0, QString(), QString());
  qsizetype next = 0;
  while (next < car.SortedLaps.size() && car.SortedLaps.at(next).LapTime < car.FastTime) ++next;
  ++next;
  if (next < car.SortedLaps.size()) {
    car.SecondFastLap = car.SortedLaps.at(next).Lap;
    car.SecondFastTime = car.SortedLaps.at(next).LapTime;
  }
}

}  // namespace tarvik
