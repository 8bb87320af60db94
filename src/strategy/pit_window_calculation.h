#pragma once
// The fuel-and-stop model of the pit windows window: for one car, the fuel it has left, the lap by
// which it must stop next, how many stops it still needs, the laps in which each remaining stop can be
// made (its pit windows) and how long it has been in the pit lane; and the recomputation of a car's
// current fuel stint after the minimum pit lane time changed. Nothing here needs a window.
//
// Fuel is in US gallons, economy in miles per gallon (track length in miles), times in time units.
// A lap's FuelUsed is the fuel used since the car's last refuelling; a stop refuelled the car exactly
// when FuelUsed of its lap is 0.
#include <QList>
#include <cstdint>
#include <optional>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// The final lap of the race for the car: its own projection (Laps + LapsToGo) with "Individual Max
// Laps" once it has a lap, else the session's total laps, else the leader's lap plus the projected
// laps to go, less one.
int32_t PitWindowFinalLap(const TCompetitorInfo& car, const TSessionInfo& session, bool individualMaxLaps);

// The pit lane time of the car's stops up to its completed laps, leaving out a stop whose time is
// above its elapsed time (time units).
int64_t TotalPitLaneTime(const TCompetitorInfo& car);

// Fuel left in the tank (gallons); nothing when the car has no lap record at its lap count, no
// capacity or no green economy.
std::optional<double> FuelLeft(const TCompetitorInfo& car);

// The lap by which the car must stop next: its laps plus the whole laps its fuel lasts; the next lap
// when it already used more than a tank; its laps when it has no economy.
int32_t NextStopLap(const TCompetitorInfo& car, const TSessionInfo& session);

// The laps in which a stop at `stopLap` can be made: from the latest pit-window lap not after it
// (its index in `entry`) to the stop, or from lap 1 (entry -1) when no pit-window lap qualifies.
struct PitWindow {
  int32_t firstLap = 1;
  int32_t stopLap = 0;
  int32_t entry = -1;
};
PitWindow PitWindowOf(const QList<int32_t>& windowLaps, int32_t stopLap);

// The stops still needed when the next one is at `nextStop`: 0 when that is not before the final lap.
int32_t RequiredStops(const QList<int32_t>& windowLaps, int32_t nextStop, int32_t finalLap);

// The stops after `nextStop`, each one tank of the car's own capacity after the one before, while they
// lie before the final lap; none when the car has no pit-window laps or a tank gives no lap.
QList<int32_t> LaterStopLaps(const TCompetitorInfo& car, const TSessionInfo& session, int32_t nextStop,
                             int32_t finalLap);

// Seconds the car has been in the pit lane on its current stop: only for a car whose status is
// "In Pit", whose last stop has a pit entry time, while the session and the car run under green, red
// or yellow; nothing otherwise or when not above 0.
std::optional<double> TimeInPit(const TCompetitorInfo& car, const TSessionInfo& session);

// Seconds from the stop's pit entry (its time of day) to the session's elapsed time; nothing without
// an entry time or when not above 0.
std::optional<double> SecondsSincePitEntry(const TSectionTimes& stop, const TSessionInfo& session);

// Laps one tank of the default capacity lasts the team car (0 without track length or economy).
double TeamCarLapsPerTank(const TCompetitorInfo& teamCar, const TSessionInfo& session);

// Tanks the race needs by the first car's fuel figures: a lower bound for the table's stop columns
// (0 when they are not known).
int32_t TanksForRace(const TCompetitorInfo& firstCar, const TSessionInfo& session);

// After the minimum pit lane time changed or a stop was removed: the car's fuel count runs on lap by
// lap after its last refuelling stop that meets the minimum (from lap 1 when none does or the car has
// no stop left), so that shorter stops no longer reset it; that stop keeps its own reset. A lap after
// a green lap burns fuel at the green economy, any other at the yellow one.
void RecomputeFuelStint(TCompetitorInfo& car, int32_t minimumPitTime, double trackLength);

// RecomputeFuelStint for every car of the live table that made a stop, with MinimumPitTime: what the
// window's "Set Minimum Pit Stop Time" and the settings dialog's minimum pit stop time run, with or
// without a window.
void RecomputeFuelStints();

}  // namespace tarvik
