#pragma once
// The column writers of pit stops, stints and green laps, and the lap time remaining ("LTR").
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> PitStops(const ColumnContext& c);             // "Pits"
std::optional<QString> LastPitLap(const ColumnContext& c);           // "LPit"
std::optional<QString> TireChangeLap(const ColumnContext& c);        // "TCL"
std::optional<QString> LapsSincePit(const ColumnContext& c);         // "LSP"
std::optional<QString> LongestRun(const ColumnContext& c);           // "LSP_MAX"
std::optional<QString> LongestGreenRun(const ColumnContext& c);      // "LSP_MAXG"
std::optional<QString> LastStintLaps(const ColumnContext& c);        // "LSP_LAST"
std::optional<QString> DistanceSincePit(const ColumnContext& c);     // "MSP"
std::optional<QString> OutingLaps(const ColumnContext& c);           // "Outing Laps"
std::optional<QString> GreenLapsSincePit(const ColumnContext& c);    // "GLSP"
std::optional<QString> GreenLapsOnTires(const ColumnContext& c);     // "LST"
std::optional<QString> TimeSinceStintStart(const ColumnContext& c);  // "TSP"
std::optional<QString> StintTime(const ColumnContext& c);            // "STINT"
std::optional<QString> ThisPitStop(const ColumnContext& c);          // "ThisPit"
std::optional<QString> LastPitStop(const ColumnContext& c);          // "LastPit"
std::optional<QString> LapTimeRemaining(const ColumnContext& c);     // "LTR"

}  // namespace tarvik::column_writers
