#pragma once
// The lap analyses: one chosen lap of every car (best, optimal, rolling, current or a given lap)
// against one base lap (the P1 car's or the team car's best, optimal or rolling lap, a given car's lap,
// or zero). "Lap Analysis (Accumulative)" compares the time (or average speed) since the lap's first
// timing line at every line, "Lap Analysis (Section)" the split sections' times (or speeds), both
// against the distance into the lap.
namespace tarvik {

struct RefreshContext;

void BuildLapDiffChart(RefreshContext& context);
void BuildLapSectionChart(RefreshContext& context);

}  // namespace tarvik
