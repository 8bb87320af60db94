#pragma once
// "Average Laptimes": per car a running average lap time (or speed) restarted after each pit stop, or,
// with "Sort By Times", the average of its fastest laps against the number of laps averaged; per
// driver, from the session database, the running average over all of the driver's laps.
namespace tarvik {

struct RefreshContext;

void BuildAverageLapChart(RefreshContext& context);

}  // namespace tarvik
