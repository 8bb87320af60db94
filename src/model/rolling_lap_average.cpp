/*
 * Finds each car's fastest unbroken run of clean laps and sorts the cars by it.
 * CalcCarRollingLapAverage stores the result in the car itself, and UpdateRollingLapAverages only
 * reads those stored values, so a car's new laps count in the order once its calculation has run.
 */
#include "model/rolling_lap_average.h"

#include "model/model_globals.h"

namespace tarvik {
namespace {

bool IsCleanLap(const TLapTimes& lap) {
  return lap.LapTime > 0 && lap.LapStatus == QLatin1String("T") && lap.TrackStatus == QLatin1String("G") &&
         lap.GapOnTrack > TowThreshold;
}

bool IsCleanLapOf(const TCompetitorInfo& car, qsizetype lap) {
  return lap >= 0 && lap < car.LapTimes.size() && IsCleanLap(car.LapTimes.at(lap));
}

// The car belongs above `above` in the rolling-average order.
bool RanksAbove(const TCompetitorInfo& car, const TCompetitorInfo& above, int32_t runLaps) {
  // A full run beats a missing or slower one, and equal times fall back on Rank. Two cars without
  // a full run are ordered by Rank alone.
  if (car.QTime >= 1 && car.QLaps == runLaps &&
      (above.QLaps < runLaps || above.QTime == 0 || above.QTime > car.QTime ||
       (above.QTime == car.QTime && above.Rank > car.Rank))) {
    return true;
  }
  return car.QLaps < runLaps && above.QLaps < runLaps && car.Rank < above.Rank;
}

bool IsAdmitted(const TCompetitorInfo& car) {
  return !car.CarNo.isEmpty() && (car.ElapsedTime >= 0 || !car.Status.startsWith(u'I'));
}

}  // namespace

void CalcCarRollingLapAverage(TCompetitorInfo& car, int32_t startLap) {
  const int32_t runLaps = LiveSessionInfo.QLaps;
  if (runLaps < 1) {
    car.QStatus = QStringLiteral("N/A");
    return;
  }
  // With 20 laps and runs of 4, a start of 0 or 18 becomes 17, the one run that ends on the latest
  // lap; a start of 10 stays.
  if (startLap == 0 || startLap > car.Laps - 4) startLap = qMax(car.Laps - runLaps + 1, 1);
  for (int32_t first = startLap; first <= car.Laps; ++first) {
    if (!IsCleanLapOf(car, first)) continue;
    int64_t total = 0;
    int32_t taken = 0;
    for (int32_t lap = first; taken < runLaps && IsCleanLapOf(car, lap); ++lap, ++taken) {
      total += car.LapTimes.at(lap).LapTime;
    }
    // QTime survives between calls, so only a strictly faster run replaces it and the earlier of
    // two equal runs stays. The sum is 64 bits wide and is checked before it is narrowed.
    if (taken == runLaps && (car.QTime == 0 || total < car.QTime) && total <= INT32_MAX) {
      car.QTime = static_cast<int32_t>(total);
      car.RollingAvgLap = first;
    }
  }
  if (car.RollingAvgLap < 1 || car.LapTimes.size() <= car.RollingAvgLap + runLaps) {
    car.QStatus = QStringLiteral("N/A");
    return;
  }
  car.QLaps = runLaps;
  if (car.QLapTimes.size() < runLaps + 1) car.QLapTimes.resize(runLaps + 1);
  // Entry 0 takes the lap before the run: a run of 4 from lap 17 copies laps 16 to 20.
  for (int32_t i = 0; i <= runLaps; ++i) car.QLapTimes[i] = car.LapTimes.at(car.RollingAvgLap - 1 + i);
  car.QStatus = QStringLiteral("Calc.");
}

void UpdateRollingLapAverages() {
  if (Competitors.isEmpty()) return;
  const int32_t runLaps = LiveSessionInfo.QLaps;
  // Entry 0 is a filler, so that an index is also a place counted from 1.
  TArrayOfScoreboard order(1);
  QList<bool> placed(Competitors.size(), false);
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    TCompetitorInfo& car = Competitors[slot];
    if (!IsAdmitted(car)) continue;
    placed[slot] = true;
    order.append(TScoreboard{slot, 0});
    if (car.Number.startsWith(u'P')) {
      car.QRank = 0;
      continue;
    }
    car.QRank = static_cast<int32_t>(order.size() - 1);
    // Each car is appended last and climbs while it outranks the one above; stopping at 1 keeps
    // the filler in front.
    for (qsizetype k = order.size() - 1;
         k > 1 && RanksAbove(car, Competitors.at(order.at(k - 1).Slot), runLaps); --k) {
      order.swapItemsAt(k - 1, k);
    }
  }
  // Cars not admitted go last in slot order, so every car has a place.
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    if (!placed.at(slot)) order.append(TScoreboard{slot, 0});
  }
  // The swaps above leave QRank behind, so places are numbered once the order is final.
  for (qsizetype place = 1; place < order.size(); ++place) {
    TCompetitorInfo& car = Competitors[order.at(place).Slot];
    car.QRank = static_cast<int32_t>(place);
    order[place].Value = car.QLaps;
  }
  RollingLapAverageOrder = order;
  FastLapOrder = order;
}

}  // namespace tarvik
