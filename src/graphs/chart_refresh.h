#pragma once
// The refresh of a graph window's chart, without the window: the car list by the car-list option, the
// chart builder of the chart type, and the removal of the series nobody filled. A builder that fails
// leaves the series it filled; its error is kept for the window's caption and the window repaints.
#include <QString>
#include <optional>

namespace tarvik {

struct GraphAnalysis;

// The outcome of one refresh.
struct ChartRefreshResult {
  bool Drawn = false;  // false: refused while paused (the caption is marked instead)
  QString Error;       // what a failing builder raised; empty when none failed
};

// `sender` is the clicked item's name, an empty text for another sender (the window being shown, its
// timer), none for a refresh that the main window or a command asks for with no sender, which is
// refused while "Pause" is checked.
ChartRefreshResult RefreshChart(GraphAnalysis& graph, const std::optional<QString>& sender);

// The car list by "All Cars", "My Class", "Cars On Track" or "Synchronize Car List"; a custom car list
// that is not empty stays.
void BuildCarList(GraphAnalysis& graph);

}  // namespace tarvik
