#pragma once
// The column writers of a car's fuel figures from its last completed lap: economy needed for the rest
// of the race, economy since the last stop and over the last lap, and fuel used. Gallons and miles in
// the model; litres and kilometres shown in a metric session. Figures that cannot be worked out
// (no such lap, nothing to divide by) give an empty cell.
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> EconomyNeeded(const ColumnContext& c);    // "TMPG"
std::optional<QString> EconomySincePit(const ColumnContext& c);  // "MPG"
std::optional<QString> EconomyLastLap(const ColumnContext& c);   // "LMPG"
std::optional<QString> FuelUsed(const ColumnContext& c);         // "FuelUsed"
std::optional<QString> TotalFuel(const ColumnContext& c);        // "TotalFuel"
std::optional<QString> FuelUsedLastLap(const ColumnContext& c);  // "LFuelUsed"

}  // namespace tarvik::column_writers
