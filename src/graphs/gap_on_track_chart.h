#pragma once
// Gaps measured on the track, races only: "Gap On Track Analysis" draws each car's gap to the car ahead
// of it on track at the end of each lap (or at each timing line), "Gap (on track) To Leader Analysis"
// how long after the leader (or the best-placed car of the team car's class) the car crossed the
// finish line at the end of each lap.
namespace tarvik {

struct RefreshContext;

void BuildGapOnTrackChart(RefreshContext& context);
void BuildGapToLeaderChart(RefreshContext& context);

}  // namespace tarvik
