#pragma once
// The car side files in the data folder (SideFileDataFolder): CarColors.ini (or the session-type file
// CarColors<RunType>.ini), FuelEconomy.ini, PracticeTimes.ini and CurrentPoints.Txt, and the
// car-number pictures in CarNumbersFolder. A missing file, section or key gives the default.
#include "model/competitor_records.h"

namespace tarvik {

// Fills a car's colours, picture, fuel economy, practice time and points from the side files (the
// side-file step of FindOrAddCompetitor; the car number is car.Number).
void ReadCarSideFiles(TCompetitorInfo& car);

// A copy of the car with its fuel economy and capacity from FuelEconomy.ini (section "Car_" and the
// number, defaults from section "FuelEconomy"), its pit-window laps recomputed and, when the fuel count
// of its last completed lap is 0 or above the tank on a lap that is not its last stop, that count run
// again lap by lap from the last stop. The car as it is while the track length is not known.
TCompetitorInfo getFuelEconomy(const TCompetitorInfo& car);

// Writes the car's section of CarColors.ini (always that file). False when the file could not be
// written; a car without a number writes nothing.
bool SaveCarColors(const TCompetitorInfo& car);

// Writes the "Selected" key of each car's section of CarColors.ini, all in one write of the file.
// False when the file could not be written.
bool SaveCarSelections(const QList<const TCompetitorInfo*>& cars);

}  // namespace tarvik
