#include "model/lap_summary.h"

#include "common/rounding.h"
#include "model/lap_sorts.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// The laps at the end of the list that a lap's messages may still write: read at each call, never kept.
constexpr qsizetype kUnsettledLaps = TLapList::kLiveLaps;

void AddLapTime(TLapTimeSum& sum, const TLapTimes& lap) {
  if (lap.LapTime < 1 || lap.LapTime >= sum.Upper) return;
  sum.Total += lap.LapTime;
  ++sum.Counted;
}

}  // namespace

int32_t KeptAverageLapTime(TCompetitorInfo& car) {
  const TLapList& laps = car.LapTimes;
  TLapTimeSum& kept = car.AverageLapSum;
  const qsizetype firstWritten = laps.TakeFirstWritten(TLapReader::AverageLapTime);
  if (firstWritten < kept.Through || kept.Upper != MaxLapTime || kept.Through > laps.size())
    kept = TLapTimeSum{0, MaxLapTime};
  for (; kept.Through < laps.size() - kUnsettledLaps; ++kept.Through) AddLapTime(kept, laps.at(kept.Through));
  TLapTimeSum sum = kept;
  for (qsizetype lap = kept.Through; lap < laps.size(); ++lap) AddLapTime(sum, laps.at(lap));
  return sum.Counted > 0 ? RoundToInt(static_cast<double>(sum.Total) / sum.Counted) : 0;
}

void UpdateLapSummary(TCompetitorInfo& car) {
  if (car.LapTimes.isEmpty()) return;
  UpdateSecondFastLap(car);
  car.AverageLapTime = KeptAverageLapTime(car);
}

}  // namespace tarvik
