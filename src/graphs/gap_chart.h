#pragma once
// "Gap Analysis": for every car of the car list one line of its gap, lap by lap, to a reference (the
// car that led each lap, the current leader, a chosen car, or an imaginary car lapping at the average
// green lap, optionally given the time the leaders lost under caution), against the lap, the time of
// day or the elapsed time; optionally continued by extrapolated laps. Races only.
namespace tarvik {

struct RefreshContext;

void BuildGapChart(RefreshContext& context);

}  // namespace tarvik
