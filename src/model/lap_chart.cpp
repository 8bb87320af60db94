#include "model/lap_chart.h"

#include <QLatin1String>
#include <algorithm>

#include "model/model_globals.h"
#include "model/order_building.h"

namespace tarvik {
namespace {

// The elapsed time at the end of `lap`, or 0 when the car has no such lap.
int64_t ElapsedAtLap(const TCompetitorInfo& car, int32_t lap) {
  return lap < car.LapTimes.size() ? car.LapTimes.at(lap).ElapsedTime : 0;
}

void FillEntry(TLapInfo& entry, const TCompetitorInfo& car, const TLapTimes& lap) {
  entry.Number = car.Number;
  entry.TrackStatus = lap.TrackStatus;
  entry.LapStatus = lap.LapStatus;
  entry.ElapsedTime = static_cast<int32_t>(lap.ElapsedTime);
  entry.ChartValue = lap.LapChartValue;
}

void ClearEntryTexts(TLapInfo& entry) {
  entry.Number.clear();
  entry.TrackStatus.clear();
  entry.LapStatus.clear();
  entry.ElapsedTime = 0;
}

void BuildLapRow(int32_t lap) {
  if (LapPositions.size() < lap + 1) LapPositions.resize(lap + 1);
  ArrayOfCompetitors& cars = Competitors;
  TArrayOfScoreboard order;
  StartOrder(order, cars.size());
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    InsertIntoOrder(order, cars, slot, [lap](const TCompetitorInfo& a, const TCompetitorInfo& b) {
      const int64_t elapsedA = ElapsedAtLap(a, lap);
      const int64_t elapsedB = ElapsedAtLap(b, lap);
      return elapsedA > 0 && (elapsedB <= 0 || elapsedB > elapsedA);
    });
  }
  QList<TLapInfo>& row = LapPositions[lap];
  if (row.size() < cars.size() + 1) row.resize(cars.size() + 1);
  for (qsizetype place = 1; place < row.size(); ++place) {
    const int32_t slot = place < order.size() ? order.at(place).Slot : -1;
    if (slot < 0 || ElapsedAtLap(cars.at(slot), lap) <= 0) {
      ClearEntryTexts(row[place]);
      continue;
    }
    TLapTimes& carLap = cars[slot].LapTimes[lap];
    FillEntry(row[place], cars.at(slot), carLap);
    carLap.Rank = static_cast<int32_t>(place);
  }
}

// Makes room for the session's laps and the leader's laps; a resized table starts with no car numbers.
void SizeLapPositions() {
  const int32_t leaderLaps = LiveRunningOrder.at(1).Value;
  const int32_t totalLaps = LiveSessionInfo.TotalLaps;
  const qsizetype rows = LapPositions.size();
  if (rows > totalLaps && leaderLaps < rows) return;
  const int32_t laps = std::min(std::max(totalLaps, leaderLaps), kMaxPlausibleIndex);
  LapPositions.resize(laps + 1);
  for (QList<TLapInfo>& row : LapPositions) {
    row.resize(Competitors.size() + 1);
    for (TLapInfo& entry : row) entry.Number.clear();
  }
}

// Fills row `lap` from the positions stored in the cars' laps; places after the last one written are
// emptied. The car in first place supplies the leader's lap record when it has none yet.
void FillRowFromStoredPositions(int32_t lap) {
  QList<TLapInfo>& row = LapPositions[lap];
  qsizetype lastWritten = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    if (lap >= car.LapTimes.size()) continue;
    const TLapTimes& carLap = car.LapTimes.at(lap);
    if (carLap.Rank < 1 || carLap.Rank > kMaxPlausibleIndex) continue;
    if (row.size() < carLap.Rank + 1) row.resize(carLap.Rank + 1);
    FillEntry(row[carLap.Rank], car, carLap);
    lastWritten = std::max<qsizetype>(lastWritten, carLap.Rank);
    if (carLap.Rank == 1 && LeaderLaps.at(lap).LapTime <= 0) LeaderLaps[lap] = carLap;
  }
  for (qsizetype place = lastWritten + 1; place < row.size(); ++place) {
    ClearEntryTexts(row[place]);
    row[place].TOD = 0;
  }
}

}  // namespace

void BuildLapPositions(int32_t lap) {
  if (lap > kMaxPlausibleIndex) return;
  if (lap >= 0) {
    BuildLapRow(lap);
    return;
  }
  for (int32_t each = 1; each < LapPositions.size(); ++each) BuildLapRow(each);
}

void UpdateLapChartData(bool rebuild) {
  if (LiveSessionInfo.RunType != QLatin1String("R") || Competitors.isEmpty() || LiveRunningOrder.size() < 2) {
    return;
  }
  SizeLapPositions();
  if (rebuild) {
    BuildLapPositions(-1);
    return;
  }
  if (LeaderLaps.size() < LapPositions.size()) LeaderLaps.resize(LapPositions.size());
  for (int32_t lap = 1; lap < LapPositions.size(); ++lap) FillRowFromStoredPositions(lap);
}

}  // namespace tarvik
