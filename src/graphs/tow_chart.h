#pragma once
// "Tow Analysis": one point series per car of its green laps on track, the lap time (or speed) against
// the smallest gap to the car ahead during the lap; with a section chosen, that section's time (or
// speed) against the gap recorded with it.
namespace tarvik {

struct RefreshContext;

void BuildTowChart(RefreshContext& context);

}  // namespace tarvik
