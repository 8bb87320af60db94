#pragma once
// The state of one graph window without the window: its options, the chart it shows, the car list,
// the values its prompts ask for and its window defaults. TfrmGraphAnalysis owns one and shows it;
// the option rules, the refresh, the series factories and the chart builders work on it alone.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "common/colours.h"
#include "graphs/chart_model.h"
#include "graphs/chart_options.h"
#include "graphs/chart_progress.h"
#include "graphs/weather_series.h"

namespace tarvik {

struct GraphAnalysis {
  ChartOptions Options;
  ChartModel Chart;
  QString Caption = QStringLiteral("Graphing Analysis");
  // The chart's hint, shown while ShowHint is set (the highlighted series).
  QString Hint;
  bool ShowHint = false;
  // The window refreshes itself every 30 s once "Weather" was chosen.
  bool UpdateTimerOn = false;

  QStringList CarList;      // car numbers to draw, in drawing order
  QStringList VirtualCars;  // virtual-car entries of the gap chart, kept sorted
  QString HighlightedSeries;
  QString CompareCarNumber;    // "vs Specific Car"
  int32_t AverageLapTime = 0;  // "vs Average Lap", time units; 0: none set
  QString BaseLapCarNumber;    // "Specific Car+Lap"
  int32_t BaseLapNumber = 0;
  int32_t CompareLapNumber = 0;  // "Specific Lap"
  double MinTimeOfDay = 0;       // "Time Range", seconds since midnight; 0: open
  double MaxTimeOfDay = 0;
  int32_t ExtrapolateLaps = 0;  // 0: off
  int32_t LineWidth = 0;        // below 1 hides the lines
  int32_t PointSize = 0;
  int32_t MaxLapsToGraph = 0;
  double TelemetryDuration = 0;  // milliseconds
  int32_t TelemetryLaps = 0;
  TColor BaseLapColor = 0;
  WeatherReadings Weather;  // the weather log's rows read so far, for the overlays
  ChartProgress Progress;   // how far the chart's series were drawn, for the next refresh
};

}  // namespace tarvik
