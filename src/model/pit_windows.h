#pragma once
// Pit windows: the laps by which a car must have stopped for fuel, counted back from the final lap in
// steps of the laps one tank lasts.
#include <QList>
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// The pit-window laps of a tank of `capacity` gallons at `greenEconomy` mpg on a track of `trackLength`
// miles, for a race ending at `finalLap` after `paceLaps` pace laps: as many stops as whole tanks the
// distance needs, the last one tank before the final lap and each earlier one a tank before the next.
// None when a value is 0 or less, or when the stop count is beyond any race.
QList<int32_t> PitWindowLapsFor(double capacity, double greenEconomy, double trackLength, int32_t finalLap,
                                int32_t paceLaps);

// Fills car.PitWindowLaps: entry i is the final lap minus (stops - i) tanks, for as many stops as the
// race distance (pace laps included) needs. The final lap is the car's own (Laps + LapsToGo) under
// UseIndividualMaxLaps, else the session's total laps, else the leader's lap plus the projected laps
// to go, less one. A car without fuel capacity or economy, or a session without a track length,
// keeps its list.
void UpdateCarPitWindows(TCompetitorInfo& car);

// UpdateCarPitWindows for every car of the competitor table.
void UpdatePitWindows();

}  // namespace tarvik
