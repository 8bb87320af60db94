#include "graphs/weather_series.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>

#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

struct ChannelInfo {
  const char* Item;
  const char* Title;
  bool Right;
  const char* Mark;
  TColor Colour;  // the channel's own, the same in every chart
};

// In drawing order; the columns of the read query follow the same order. The colours read on a light
// and on a dark chart and stay clear of each other.
const ChannelInfo kChannels[kWeatherChannels] = {
    {"mnuAmbientTemp", "Ambient Temp", false, "(Ambient Temperature)", RGBToColor(255, 128, 0)},
    {"mnuTrackTemp", "Track Temp", false, "(Track Temperature)", RGBToColor(220, 30, 30)},
    {"mnuPressure", "Barometric Pressure", true, "(Atmospheric Pressure)", RGBToColor(150, 70, 220)},
    {"mnuWindSpeed", "Wind Speed", true, "(Wind Speed)", RGBToColor(0, 165, 165)},
    {"mnuHumidity", "Humidity", true, "(Humidity %)", RGBToColor(30, 110, 255)},
};

const char kNewRowsQuery[] =
    "SELECT IDX, TOD, AmbientTemp, TrackTemp, Pressure, WindSpeed, Humidity FROM Weather WHERE IDX>?1 "
    "ORDER BY IDX";

// The first day of the session the cars' times of day count from: the day of the latest heartbeat, less
// the session's elapsed time; without a heartbeat date, the day of the newest reading stamped with one.
double SessionDay(const QList<WeatherReading>& readings) {
  const TSessionInfo& s = LiveSessionInfo;
  if (s.TOD >= 1) return std::floor(s.TOD - s.ElapsedTime / kSecondsPerDay);
  double newest = 0;
  for (const WeatherReading& reading : readings) newest = std::max(newest, reading.Tod);
  return std::floor(newest);
}

// The Weather chart runs no builder to set its bottom axis: the clock times of the readings, a minute
// apart at least, under the title the chart type gave it.
void ShowTimeOfDayAxis(ChartAxis& axis) {
  const QString title = axis.Title;
  SetHorizontalAxis(axis, HorizontalAxis::TimeOfDay, 1.0 / 1440);
  axis.Title = title;
}

void AddAxisMark(QString& title, const char* mark) {
  if (!title.contains(QLatin1String(mark))) title = (title + u' ' + QLatin1String(mark)).trimmed();
}

// The series of an overlay at `index`: a new line series when the chart has none there, or has one of
// another kind (a bar chart's series), which the line takes the place of.
ChartSeries& OverlaySeries(GraphAnalysis& graph, int index) {
  QList<ChartSeries>& all = graph.Chart.Series;
  if (index < all.size() && all.at(index).Style == ChartSeriesStyle::Line) return all[index];
  ChartSeries series;
  series.PointerStyle = PointerStyleForIndex(index);
  series.PointSize = graph.PointSize;
  series.PointsVisible = false;
  series.PenWidth = graph.LineWidth;
  series.Transparent = graph.LineWidth <= 0;
  if (index < all.size()) {
    all[index] = series;
  } else {
    all.append(series);
  }
  return all[index];
}

}  // namespace

TColor WeatherChannelColour(WeatherChannel channel) { return kChannels[static_cast<int>(channel)].Colour; }

std::optional<double> WeatherChartX(double tod, double sessionDay) {
  if (tod < 1) return tod;
  const double x = tod - sessionDay;
  if (x < 0) return std::nullopt;
  return x;
}

void ReadNewWeatherRows(WeatherReadings& readings) {
  if (!WeatherTable.IsOpen()) return;
  // A log emptied or cut short since the last read is read afresh.
  Statement size = WeatherDatabase.Prepare(QStringLiteral("SELECT MAX(IDX), COUNT(*) FROM Weather"));
  if (!size.Step() || size.ColumnInt64(0) < readings.LastIdx || size.ColumnInt64(1) < readings.Rows.size()) {
    readings = {};
  }
  Statement rows = WeatherDatabase.Prepare(QString::fromLatin1(kNewRowsQuery));
  rows.BindInt64(1, readings.LastIdx);
  while (rows.Step()) {
    WeatherReading reading;
    reading.Tod = rows.ColumnDouble(1);
    reading.Label = DayFractionClock(reading.Tod);
    for (int channel = 0; channel < kWeatherChannels; ++channel)
      reading.Values[channel] = rows.ColumnDouble(2 + channel);
    // Rows normally arrive in time order; one that does not is put in its place.
    const auto place = std::upper_bound(readings.Rows.begin(), readings.Rows.end(), reading.Tod,
                                        [](double tod, const WeatherReading& row) { return tod < row.Tod; });
    readings.Rows.insert(place, reading);
    readings.LastIdx = std::max(readings.LastIdx, rows.ColumnInt64(0));
  }
}

void AddWeatherSeries(RefreshContext& context, WeatherChannel channel) {
  GraphAnalysis& graph = *context.Window;
  ChartModel& chart = graph.Chart;
  const ChannelInfo& info = kChannels[static_cast<int>(channel)];
  AddAxisMark(info.Right ? chart.RightAxis.Title : chart.LeftAxis.Title, info.Mark);
  if (channel == WeatherChannel::TrackTemp) chart.RightAxis.Title = QStringLiteral("Weather");
  ChartSeries& series = OverlaySeries(graph, context.SeriesCount);
  series.Color = WeatherChannelColour(channel);
  series.Car.clear();
  series.Points.clear();
  series.Name = series.Title = QLatin1String(info.Title);
  series.LineVisible = true;
  series.OnRightAxis = info.Right;
  if (!WeatherTable.IsOpen()) return;
  const int column = static_cast<int>(channel);
  const double sessionDay = SessionDay(graph.Weather.Rows);
  series.Points.reserve(graph.Weather.Rows.size());
  for (const WeatherReading& reading : graph.Weather.Rows) {
    const std::optional<double> x = WeatherChartX(reading.Tod, sessionDay);
    if (x) series.Points.append({*x, reading.Values.at(column), reading.Label, kSeriesColor, std::nullopt});
  }
  // Readings logged before the first heartbeat carry a time of day alone and sort apart from the rest.
  const auto byX = [](const ChartPoint& a, const ChartPoint& b) { return a.X < b.X; };
  if (!std::is_sorted(series.Points.begin(), series.Points.end(), byX))
    std::stable_sort(series.Points.begin(), series.Points.end(), byX);
  series.XDateTime = true;
  ++context.SeriesCount;
}

bool ChartRunsOnTimeOfDay(const ChartOptions& options) {
  // An item the chart type does not offer keeps the check mark an earlier type gave it.
  const auto chosen = [&options](const char* item) {
    return options.Visible(QLatin1String(item)) && options.Checked(QLatin1String(item));
  };
  return chosen("mnuvsTimeOfDay") && !chosen("mnuSortByLapTimes");
}

void AddWeatherOverlays(RefreshContext& context) {
  GraphAnalysis& graph = *context.Window;
  if (!ChartRunsOnTimeOfDay(graph.Options)) return;
  if (graph.Options.Checked(QStringLiteral("mnuWeather"))) ShowTimeOfDayAxis(graph.Chart.BottomAxis);
  bool read = false;
  for (int channel = 0; channel < kWeatherChannels; ++channel) {
    if (!graph.Options.Checked(QLatin1String(kChannels[channel].Item))) continue;
    if (!read) ReadNewWeatherRows(graph.Weather);
    read = true;
    AddWeatherSeries(context, static_cast<WeatherChannel>(channel));
  }
}

}  // namespace tarvik
