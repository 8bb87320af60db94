#pragma once
// The weather overlays of a graph window: while the chart runs on the time of day, one line series per
// checked channel of "Weather Channels" over the readings of the weather log, after the chart type's
// builder (and also with no car). Temperatures go on the left axis, pressure, wind speed and humidity on the
// right one. The window keeps the readings it has read and reads only the rows added since. A reading
// stamped with a date lies on the cars' time base: the time since the start of the session's first day,
// so that it meets the laps of its time of day (readings of earlier days are left out); each channel
// has a colour of its own, the same in every chart.
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "common/colours.h"

namespace tarvik {

class ChartOptions;
struct RefreshContext;

enum class WeatherChannel { AmbientTemp, TrackTemp, Pressure, WindSpeed, Humidity };
constexpr int kWeatherChannels = 5;

// One row of the weather log: its time stamp (a date-time, or a time of day alone), its clock text and
// its readings by channel.
struct WeatherReading {
  double Tod = 0;
  QString Label;
  std::array<double, kWeatherChannels> Values{};
};

// The readings a window has read, in time stamp order, and the last log row read.
struct WeatherReadings {
  QList<WeatherReading> Rows;
  int64_t LastIdx = 0;
};

// The colour a channel is drawn in.
TColor WeatherChannelColour(WeatherChannel channel);

// Where a reading's time stamp lies on a time-of-day axis: a time of day alone as it is, a date-time as
// the days since the session's first day began; none for a reading of an earlier day.
std::optional<double> WeatherChartX(double tod, double sessionDay);

// Brings the readings up to date with the weather log: the rows added since the last read (all of them
// again when the log was emptied). Nothing when the log is not open.
void ReadNewWeatherRows(WeatherReadings& readings);

// Fills the channel's series at the context's series count from the readings.
void AddWeatherSeries(RefreshContext& context, WeatherChannel channel);
// True while the chart's horizontal axis is the time of day: "vs Time Of Day" is chosen and offered by
// the chart type, and the laps are not sorted by their times.
bool ChartRunsOnTimeOfDay(const ChartOptions& options);
// The overlays of one refresh: every checked channel in order, while the chart runs on the time of day.
void AddWeatherOverlays(RefreshContext& context);

}  // namespace tarvik
