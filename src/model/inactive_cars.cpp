#include "model/inactive_cars.h"

#include "model/model_globals.h"

namespace tarvik {
namespace {

// Time since the car's last crossing is long when, out of the pits, it exceeds three last laps, three
// best laps or (on a track with fewer than three lines) one and a half last laps; or, since the pits,
// the leader's last lap.
bool IsInactive(const TCompetitorInfo& car, double sessionElapsed) {
  const double sinceCrossing = sessionElapsed - static_cast<double>(car.ElapsedTime);
  const bool outOfPits = car.LastPitLap < car.Laps;
  if (outOfPits) {
    if (car.LapTime > 0 && sinceCrossing > 3.0 * car.LapTime) return true;
    if (TrackData.TimeLines.size() < 3 && sinceCrossing > 1.5 * car.LapTime) return true;
    if (car.FastTime > 0 && sinceCrossing > 3.0 * car.FastTime) return true;
    return false;
  }
  if (LiveRunningOrder.size() < 2) return false;
  const int32_t leaderSlot = LiveRunningOrder.at(1).Slot;
  if (leaderSlot < 0 || leaderSlot >= Competitors.size()) return false;
  const int64_t leaderLap = Competitors.at(leaderSlot).LapTime;
  return leaderLap > 0 && sessionElapsed - car.Telemetry.LastLineTOD > leaderLap;
}

}  // namespace

void HideInactiveCars() {
  if (!HideInactive) return;
  const double sessionElapsed = LiveSessionInfo.ElapsedTime * 1000.0 * LiveSessionInfo.TimeFactor;
  for (TCompetitorInfo& car : Competitors) {
    if (car.Status != QLatin1String("Active") || !IsInactive(car, sessionElapsed)) continue;
    car.Status = QStringLiteral("(Active)");
    // TODO(sessiondb-merge): when car.Stints is not empty and its last stint runs (EndTime 0):
    // CompleteStint(car, car.ElapsedTime, -1, -1, -1, last stint), once the stint routines are here.
  }
}

}  // namespace tarvik
