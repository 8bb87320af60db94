#pragma once
// Pit windows: the laps by which a car must have stopped for fuel, counted back from the final lap in
// steps of the laps one tank lasts.
#include "model/competitor_records.h"

namespace tarvik {

// Fills car.PitWindowLaps: entry i is the final lap minus (stops - i) tanks, for as many stops as the
// race distance (pace laps included) needs. The final lap is the car's own (Laps + LapsToGo) under
// UseIndividualMaxLaps, else the session's total laps, else the leader's lap plus the projected laps
// to go, less one. A car without fuel capacity or economy, or a session without a track length,
// keeps its list.
void UpdateCarPitWindows(TCompetitorInfo& car);

// UpdateCarPitWindows for every car of the competitor table.
void UpdatePitWindows();

}  // namespace tarvik
