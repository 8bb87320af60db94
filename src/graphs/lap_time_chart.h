#pragma once
// "Laptime Analysis": one line per car of its lap times (or lap speeds) against the lap, the time of day
// or the elapsed time, the latest "Max Laps" laps of each car, optionally sorted by value or split into
// one line per driver from the session database; with "vs LSP" a point chart against the laps since
// the car's last pit stop.
namespace tarvik {

struct RefreshContext;

void BuildLapTimeChart(RefreshContext& context);
void BuildLapTimeVsLspChart(RefreshContext& context);

}  // namespace tarvik
