#pragma once
// A small field of cars built by calls, for the standings and order tests: each car gets a number, a
// driver, a class and a status, and laps of given lap times whose elapsed times add up.
#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "model/model_globals.h"
#include "model/order_building.h"
#include "model_test_fixture.h"

namespace tarvik {

// Appends a running car to Competitors and returns its slot. It has not been timed yet (elapsed -1).
inline int32_t AddCar(const QString& number, const QString& status = QStringLiteral("Active")) {
  TCompetitorInfo car;
  car.Number = number;
  car.CarNo = number;
  car.FirstName = QStringLiteral("Driver");
  car.LastName = number;
  car.Class = QStringLiteral("GT");
  car.ClassNr = -1;
  car.Status = status;
  car.ElapsedTime = -1;
  Competitors.append(car);
  return static_cast<int32_t>(Competitors.size() - 1);
}

// Gives the car completed laps of the given lap times, starting at `start` (time units) on lap 0. Each
// lap carries `trackStatus` and lap status "T"; the car's laps, last lap, elapsed time, best times and
// lap in progress follow.
inline void RunLaps(int32_t slot, std::initializer_list<int64_t> lapTimes, int64_t start = 0,
                    const QString& trackStatus = QStringLiteral("G")) {
  TCompetitorInfo& car = Competitors[slot];
  car.LapTimes.clear();
  car.FastTime = 0;
  car.SecondFastTime = 0;
  TLapTimes first;
  first.ElapsedTime = start;
  first.TrackStatus = trackStatus;
  first.LapStatus = QStringLiteral("T");
  car.LapTimes.append(first);
  int64_t elapsed = start;
  for (int64_t lapTime : lapTimes) {
    elapsed += lapTime;
    TLapTimes lap;
    lap.Lap = static_cast<int32_t>(car.LapTimes.size());
    lap.LapTime = lapTime;
    lap.ElapsedTime = elapsed;
    lap.TrackStatus = trackStatus;
    lap.LapStatus = QStringLiteral("T");
    car.LapTimes.append(lap);
    if (car.FastTime == 0 || lapTime < car.FastTime) {
      car.SecondFastTime = car.FastTime;
      car.FastTime = lapTime;
    } else if (car.SecondFastTime == 0 || lapTime < car.SecondFastTime) {
      car.SecondFastTime = lapTime;
    }
  }
  car.Laps = static_cast<int32_t>(lapTimes.size());
  car.CurrentLap = car.Laps + 1;
  car.ElapsedTime = elapsed;
  car.LapTime = car.Laps > 0 ? car.LapTimes.last().LapTime : 0;
  car.TrackStatus = trackStatus;
}

// The slots of an order from place 1 on.
inline QList<int32_t> SlotsOf(const TArrayOfScoreboard& order) {
  QList<int32_t> result;
  for (qsizetype place = 1; place < order.size(); ++place) result.append(order.at(place).Slot);
  return result;
}

// The car numbers of an order from place 1 on ("-" for an empty place).
inline QStringList NumbersOf(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars = Competitors) {
  QStringList numbers;
  for (qsizetype place = 1; place < order.size(); ++place) {
    const int32_t slot = order.at(place).Slot;
    numbers.append(slot >= 0 && slot < cars.size() ? cars.at(slot).Number : QStringLiteral("-"));
  }
  return numbers;
}

}  // namespace tarvik
