#pragma once
// The race the display benchmarks share: 40 running cars in the live model, every one with laps,
// times, gaps and speeds, in running, track and fast-lap order; car 7 is the team car.
#include "model/model_globals.h"

namespace tarvik {

constexpr int kDisplayRaceCars = 40;

inline void BuildDisplayRace() {
  ResetModelGlobals();
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.ElapsedTime = 3000;
  TScoreboard empty;
  empty.Slot = -1;
  LiveRunningOrder = TrackPositionOrder = FastLapOrder = {empty};
  for (int i = 0; i < kDisplayRaceCars; ++i) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(i + 2);
    car.FirstName = QStringLiteral("Driver");
    car.LastName = QStringLiteral("Number%1").arg(i);
    car.Status = QStringLiteral("Active");
    car.Rank = car.PrevRank = car.TrackPosition = i + 1;
    car.StartPosition = kDisplayRaceCars - i;
    car.Laps = 50;
    car.LapTime = 60000 + i * 37;
    car.FastTime = 59000 + i * 41;
    car.ElapsedTime = 2900000 + i * 1300;
    car.GapOnTrack = 1300;
    car.BestSpeed = 150 - i * 0.1;
    car.LastSpeed = 149 - i * 0.1;
    car.TimeBPrec = QStringLiteral("1.300");
    car.TimeBLeader = QString::number(i * 1.3, 'f', 3);
    Competitors.append(car);
    TScoreboard entry;
    entry.Slot = i;
    LiveRunningOrder.append(entry);
    TrackPositionOrder.append(entry);
    FastLapOrder.append(entry);
  }
  TeamCarSlot = 7;
}

}  // namespace tarvik
