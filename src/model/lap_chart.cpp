#include "model/lap_chart.h"

#include <QLatin1String>
#include <QStringList>
#include <algorithm>
#include <set>

#include "model/model_globals.h"
#include "model/order_building.h"

namespace tarvik {
namespace {

// The elapsed time at the end of `lap`, or 0 when the car has no such lap.
int64_t ElapsedAtLap(const TCompetitorInfo& car, int32_t lap) {
  return lap < car.LapTimes.size() ? car.LapTimes.at(lap).ElapsedTime : 0;
}

void FillEntry(TLapInfo& entry, const TCompetitorInfo& car, const TLapTimes& lap) {
  if (entry.Number != car.Number) entry.Number = car.Number;  // pooled only when it changes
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
    FillEntry(row[place], cars.at(slot), cars.at(slot).LapTimes.at(lap));
    // Written only when it changes: a lap written is read again by the readers of the car's laps.
    if (cars.at(slot).LapTimes.at(lap).Rank != place)
      cars[slot].LapTimes[lap].Rank = static_cast<int32_t>(place);
  }
}

// Makes room for the session's laps and the leader's laps. A table that only gains rows keeps its
// rows; one that also widens for more cars starts with no car numbers, and true is returned.
bool SizeLapPositions() {
  const int32_t leaderLaps = LiveRunningOrder.at(1).Value;
  const int32_t totalLaps = LiveSessionInfo.TotalLaps;
  const qsizetype rows = LapPositions.size();
  if (rows > totalLaps && leaderLaps < rows) return false;
  const int32_t laps = std::min(std::max(totalLaps, leaderLaps), kMaxPlausibleIndex);
  const qsizetype width = Competitors.size() + 1;
  const bool widens = std::any_of(LapPositions.cbegin(), LapPositions.cend(),
                                  [width](const QList<TLapInfo>& row) { return row.size() < width; });
  LapPositions.resize(laps + 1);
  if (!widens) {
    for (qsizetype lap = rows; lap < LapPositions.size(); ++lap) LapPositions[lap].resize(width);
    return false;
  }
  for (QList<TLapInfo>& row : LapPositions) {
    row.resize(width);
    for (TLapInfo& entry : row) entry.Number.clear();
  }
  return true;
}

// Places the car's lap at the position stored in it; the car in first place supplies the leader's lap
// record when it has none yet. Returns the place, 0 when the lap has none.
qsizetype PlaceStoredLap(const TCompetitorInfo& car, int32_t lap) {
  if (lap >= car.LapTimes.size() || lap >= LapPositions.size()) return 0;
  const TLapTimes& carLap = car.LapTimes.at(lap);
  if (carLap.Rank < 1 || carLap.Rank > kMaxPlausibleIndex) return 0;
  QList<TLapInfo>& row = LapPositions[lap];
  if (row.size() < carLap.Rank + 1) row.resize(carLap.Rank + 1);
  FillEntry(row[carLap.Rank], car, carLap);
  if (carLap.Rank == 1 && LeaderLaps.at(lap).LapTime <= 0) LeaderLaps[lap] = carLap;
  return carLap.Rank;
}

// Fills row `lap` from the positions stored in the cars' laps; places after the last one written are
// emptied.
void FillRowFromStoredPositions(int32_t lap) {
  qsizetype lastWritten = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors))
    lastWritten = std::max(lastWritten, PlaceStoredLap(car, lap));
  QList<TLapInfo>& row = LapPositions[lap];
  for (qsizetype place = lastWritten + 1; place < row.size(); ++place) {
    ClearEntryTexts(row[place]);
    row[place].TOD = 0;
  }
}

// What the last fill from stored positions covered, so that the next one fills again only the rows
// written by others since (the decoder places each completed lap) and each car's laps from its last
// one then on (the feed may still amend a car's latest lap): a shallow copy of the table, whose rows no
// longer share their data once written, and by slot the car's number and its laps then.
struct StoredPositionsFill {
  QList<QList<TLapInfo>> Table;
  QStringList Numbers;
  QList<qsizetype> Laps;

  bool SameCars() const {
    if (Table.isEmpty() || Table.size() > LapPositions.size() || Numbers.size() != Competitors.size())
      return false;
    for (qsizetype slot = 0; slot < Competitors.size(); ++slot) {
      if (Competitors.at(slot).Number != Numbers.at(slot)) return false;
    }
    return true;
  }
  void Remember() {
    Table = LapPositions;
    Numbers.clear();
    Laps.clear();
    for (const TCompetitorInfo& car : std::as_const(Competitors)) {
      Numbers.append(car.Number);
      Laps.append(car.LapTimes.size());
    }
  }
};

StoredPositionsFill& LastStoredPositionsFill() {
  static StoredPositionsFill fill;
  return fill;
}

void FillChangedRows(const StoredPositionsFill& fill) {
  std::set<int32_t> laps;
  for (int32_t lap = 1; lap < LapPositions.size(); ++lap) {
    if (lap >= fill.Table.size() || !LapPositions.at(lap).isSharedWith(fill.Table.at(lap))) laps.insert(lap);
  }
  // A car's latest laps may have been amended to another place: their rows are filled again whole, so
  // that no place keeps the car where it stood before.
  for (qsizetype slot = 0; slot < Competitors.size(); ++slot) {
    const qsizetype last = std::min(Competitors.at(slot).LapTimes.size(), LapPositions.size());
    for (qsizetype lap = std::max<qsizetype>(fill.Laps.at(slot) - 1, 1); lap < last; ++lap)
      laps.insert(static_cast<int32_t>(lap));
  }
  for (const int32_t lap : laps) FillRowFromStoredPositions(lap);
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
  const bool emptied = SizeLapPositions();
  StoredPositionsFill& fill = LastStoredPositionsFill();
  if (rebuild) {
    BuildLapPositions(-1);
    fill.Table.clear();
    return;
  }
  if (LeaderLaps.size() < LapPositions.size()) LeaderLaps.resize(LapPositions.size());
  if (!emptied && fill.SameCars()) {
    FillChangedRows(fill);
  } else {
    for (int32_t lap = 1; lap < LapPositions.size(); ++lap) FillRowFromStoredPositions(lap);
  }
  fill.Remember();
}

}  // namespace tarvik
