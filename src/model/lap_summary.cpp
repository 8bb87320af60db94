#include "model/lap_summary.h"

#include "model/lap_sorts.h"
#include "model/lap_validation.h"

namespace tarvik {

void UpdateLapSummary(TCompetitorInfo& car) {
  if (car.LapTimes.isEmpty()) return;
  UpdateSecondFastLap(car);
  car.AverageLapTime = CalcAverageLapTime(car.LapTimes, 0, QString(), QString());
}

}  // namespace tarvik
