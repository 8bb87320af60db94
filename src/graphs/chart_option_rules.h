#pragma once
// The rules of a graph window's options: what clicking a chart menu item does besides its own check
// mark (radio groups, the items that fit the chart type, the window caption, the values some items ask
// for), the car-list commands, the time range, extrapolation and base-lap colour prompts, and the
// section items of "Select Section". Each command leaves the redraw to its caller.
#include <QString>

namespace tarvik {

struct GraphAnalysis;

// The chart type's items and the caption follow the options; sender is the clicked item's name, empty
// for none. False when the command ended early (a "Max Laps" answer that is not an integer): no
// redraw then.
bool ToggleChartMenuItem(GraphAnalysis& graph, const QString& sender);

// The window caption of the checked chart type (the beta mark of the trial types left out).
void ApplyChartCaption(GraphAnalysis& graph);
// " (PAUSED)" at the end of the caption while "Pause" is checked, and only then.
void MarkPause(GraphAnalysis& graph);

// "Set Average Laptime": the lap time of "vs Average Lap" in seconds; false when the answer is not a
// number (the value then stays, and `rejected` gets the answer).
bool AskAverageLapTime(GraphAnalysis& graph, QString* rejected = nullptr);

// Runs as the chart menu opens: "Select Section" only for the section-based chart types.
void ChartMenuPopup(GraphAnalysis& graph);

// One radio item per track section alias under "Select Section", added once per alias.
void AddSectionItems(GraphAnalysis& graph, int group);

// "Custom Car List": the car list typed as text; blanks and commas separate the numbers.
void EditCarList(GraphAnalysis& graph, const QString& sender);

// "Time Range": the minimum and maximum time of day asked in turn, then the option rules.
void AskTimeRange(GraphAnalysis& graph, const QString& sender);

// "Extrapolate Laps": the number of laps asked; the item is checked exactly when it is above 0.
void SetExtrapolateLaps(GraphAnalysis& graph);

// "Color" of "Select Base Lap": the colour dialog; a chosen colour is written to the settings file at
// once. False when cancelled.
bool SetBaseLapColor(GraphAnalysis& graph);

}  // namespace tarvik
