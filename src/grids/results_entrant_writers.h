#pragma once
// The column writers of a car's entrant and drivers: team, sponsor, maker pictures, driver id and
// classification, and the current driver's best lap.
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> TeamName(const ColumnContext& c);        // "Team"
std::optional<QString> Sponsor(const ColumnContext& c);         // "Sponsor"
std::optional<QString> Make(const ColumnContext& c);            // "Make": picture or text
std::optional<QString> Engine(const ColumnContext& c);          // "Engine": picture or text
std::optional<QString> DriverId(const ColumnContext& c);        // "DriverID"
std::optional<QString> License(const ColumnContext& c);         // "License"
std::optional<QString> DriverFastLap(const ColumnContext& c);   // "DriverFL"
std::optional<QString> DriverFastTime(const ColumnContext& c);  // "DriverFLTime"

}  // namespace tarvik::column_writers
