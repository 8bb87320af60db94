#include "graphs/lap_time_chart.h"

#include <QLatin1String>
#include <algorithm>

#include "common/time_format.h"
#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {

namespace {

// A lap as the chart reads it, from the car's record or from a SessionLog row.
struct LapRow {
  int32_t Lap = 0;
  int64_t LapTime = 0;
  int64_t TimeOfDay = 0;
  int64_t Elapsed = 0;
  int32_t GapOnTrack = 0;
  QString TrackStatus;
  QString LapStatus;
  bool TimeOfDayKnown = true;
  bool ElapsedKnown = true;
};

const char kDriverLapsQuery[] =
    "SELECT Driver, Laps, LapTime, TOD, ElapsedTime, TrackStatus, LapStatus, GapOnTrack FROM SessionLog "
    "WHERE (Number=?1) AND (Driver<>'') AND (LapTime>0) ORDER BY Number, Driver, Laps DESC";

class LapTimePass {
 public:
  explicit LapTimePass(RefreshContext& context)
      : c_(context), graph_(*context.Window), axis_(ChosenHorizontalAxis(graph_)) {}

  void LapTimes();
  void VersusLapsSincePit();

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  void SetTitles();
  void SetBottomAxis();
  // The lap's point unless it is a tow lap or lies outside the left axis; false when left out.
  bool AddLap(ChartSeries& series, const LapRow& lap, double x, const QString& label);
  bool AddLapOnAxis(ChartSeries& series, const LapRow& lap);
  void CarLaps(const TCompetitorInfo& car);
  void DriverLaps(const TCompetitorInfo& car, Statement& query);
  void FinishSeries(ChartSeries& series);

  RefreshContext& c_;
  GraphAnalysis& graph_;
  const HorizontalAxis axis_;
};

LapRow RowOfLap(const TLapTimes& times, int32_t lap) {
  return {
      lap, times.LapTime, times.TOD, times.ElapsedTime, times.GapOnTrack, times.TrackStatus, times.LapStatus};
}

void LapTimePass::SetTitles() {
  ChartModel& chart = graph_.Chart;
  if (Checked("mnuGraphAsSpeed")) {
    chart.Title =
        LiveSessionInfo.Metric ? QStringLiteral("Lap Speed (Kph)") : QStringLiteral("Lap Speed (mph)");
    chart.LeftAxis.Title = chart.Title;
  } else {
    chart.Title = QStringLiteral("Lap Times (s)");
    chart.LeftAxis.Title = QStringLiteral("Lap Time (s)");
  }
}

void LapTimePass::SetBottomAxis() {
  ChartAxis& axis = graph_.Chart.BottomAxis;
  SetHorizontalAxis(axis, axis_, 5.0 / 1440);
  if (!Checked("mnuSortByLapTimes")) return;
  graph_.Chart.AddTitleLine(QStringLiteral(" (Sorted)"));
  axis.DateTime = false;
  axis.LabelAngle = 0;
}

bool LapTimePass::AddLap(ChartSeries& series, const LapRow& lap, double x, const QString& label) {
  if (Checked("mnuExcludeTow") && lap.GapOnTrack <= TowThreshold) return false;
  const double y = LapValue(graph_, lap.LapTime);
  if (!InLeftAxisRange(graph_, y)) return false;
  series.Points.append({x, y, label, c_.PointColor, lap.Lap});
  return true;
}

bool LapTimePass::AddLapOnAxis(ChartSeries& series, const LapRow& lap) {
  const bool time = axis_ != HorizontalAxis::Lap;
  const bool known = axis_ == HorizontalAxis::TimeOfDay ? lap.TimeOfDayKnown : lap.ElapsedKnown;
  if (!time || (!known && !DrawsSpeed(graph_))) return AddLap(series, lap, lap.Lap, QString::number(lap.Lap));
  const int64_t units = axis_ == HorizontalAxis::TimeOfDay ? lap.TimeOfDay : lap.Elapsed;
  const bool mph = DrawsSpeed(graph_) && !LiveSessionInfo.Metric;
  const QString label = FormatSeconds(units / 1000.0 / SessionTimeFactor(), !mph, mph ? 3 : 0);
  return AddLap(series, lap, TimeUnitsToDays(units), label);
}

void LapTimePass::LapTimes() {
  ChartModel& chart = graph_.Chart;
  SetTitles();
  SetBottomAxis();
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Line);
  const bool byDriver = Checked("mnuByDriver");
  Statement query;
  if (byDriver) query = SessionDatabase.Prepare(QString::fromLatin1(kDriverLapsQuery));
  for (const QString& number : graph_.CarList) {
    const TCompetitorInfo* car = FindChartCar(c_, number);
    if (!car) continue;
    if (byDriver) {
      DriverLaps(*car, query);
    } else {
      CarLaps(*car);
    }
  }
}

void LapTimePass::CarLaps(const TCompetitorInfo& car) {
  ChartSeries& series = StartCarSeries(c_, car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, car));
  const int32_t maxLaps = graph_.MaxLapsToGraph;
  int32_t count = 0;
  for (qsizetype lap = std::min<qsizetype>(car.LapTimes.size() - 1, car.Laps); lap >= 1; --lap) {
    if (maxLaps > 0 && count >= maxLaps) break;
    const TLapTimes& times = car.LapTimes.at(lap);
    if (times.LapTime <= 0) continue;
    c_.PointColor = LapMarkerColor(graph_, times.TrackStatus, times.LapStatus);
    if (Checked("mnuP2PLaps") && car.LapTimes.at(lap - 1).PushToPass - times.PushToPass > 0) {
      c_.PointColor = kPushToPassColor;
    } else if (Checked("mnuTireType")) {
      c_.PointColor = TireColor(times.TireType);
    }
    AddLapOnAxis(series, RowOfLap(times, static_cast<int32_t>(lap)));
    ++count;
  }
  FinishSeries(series);
}

void LapTimePass::DriverLaps(const TCompetitorInfo& car, Statement& query) {
  query.Reset();
  query.BindText(1, car.Number);
  QString driver;
  ChartSeries* series = nullptr;
  int32_t count = 0;
  while (query.Step()) {
    const QString rowDriver = query.ColumnText(0);
    if (!series || rowDriver != driver) {
      if (series) FinishSeries(*series);
      driver = rowDriver;
      QString title = car.Number + u'-' + driver;
      if (Checked("mnuChartMake")) title += u'-' + car.Engine;
      series = &StartCarSeries(c_, car, ChartSeriesStyle::Line, title);
      count = 0;
    }
    if (graph_.MaxLapsToGraph > 0 && count >= graph_.MaxLapsToGraph) continue;
    LapRow lap;
    lap.Lap = static_cast<int32_t>(query.ColumnInt64(1));
    lap.LapTime = query.ColumnInt64(2);
    if (lap.LapTime <= 0) continue;
    lap.TimeOfDay = query.ColumnInt64(3);
    lap.TimeOfDayKnown = !query.IsNull(3) && lap.TimeOfDay != 0;
    lap.Elapsed = query.ColumnInt64(4);
    lap.ElapsedKnown = !query.IsNull(4) && lap.Elapsed != 0;
    lap.TrackStatus = query.ColumnText(5);
    lap.LapStatus = query.ColumnText(6);
    lap.GapOnTrack = static_cast<int32_t>(query.ColumnInt64(7));
    c_.PointColor = LapMarkerColor(
        graph_, lap.TrackStatus == QLatin1String("Y") ? lap.TrackStatus : QString(), lap.LapStatus);
    AddLapOnAxis(*series, lap);
    ++count;
  }
  query.Reset();
  if (series) FinishSeries(*series);
}

void LapTimePass::FinishSeries(ChartSeries& series) {
  ChartAxis& axis = graph_.Chart.BottomAxis;
  if (Checked("mnuSortByLapTimes")) {
    SortPointsByValue(series, Checked("mnuGraphAsSpeed"));
    SetCountedBottomAxis(graph_);
  } else {
    if (!Checked("mnuLockScale") && !TimeRangeSet(graph_)) axis.SetAutomatic();
    series.XDateTime = axis_ != HorizontalAxis::Lap;
    if (series.XDateTime && TimeRangeSet(graph_)) ApplyTimeRange(graph_, axis, axis_, true);
  }
  ++c_.SeriesCount;
}

void LapTimePass::VersusLapsSincePit() {
  ChartModel& chart = graph_.Chart;
  SetTitles();
  chart.AddTitleLine(QStringLiteral(" (vs LSP)"));
  chart.BottomAxis.DateTime = false;
  chart.BottomAxis.Title = QStringLiteral("Laps Since Pit");
  chart.BottomAxis.LabelAngle = 0;
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Points);
  for (const QString& number : graph_.CarList) {
    const TCompetitorInfo* car = FindChartCar(c_, number);
    if (!car) continue;
    ChartSeries& series = StartCarSeries(c_, *car, ChartSeriesStyle::Points, CarSeriesTitle(graph_, *car));
    int32_t pitLap = 0;
    const qsizetype last = std::min<qsizetype>(car->LapTimes.size() - 1, car->Laps);
    for (qsizetype lap = 1; lap <= last; ++lap) {
      const TLapTimes& times = car->LapTimes.at(lap);
      if (times.LapTime <= 0) continue;
      c_.PointColor = LapMarkerColor(graph_, times.TrackStatus, times.LapStatus);
      if (Checked("mnuTireType")) c_.PointColor = TireColor(times.TireType);
      const int32_t n = static_cast<int32_t>(lap);
      AddLap(series, RowOfLap(times, n), n - pitLap, QString::number(n));
      if (times.LapStatus == QLatin1String("P")) pitLap = n;
    }
    series.XDateTime = false;
    if (!Checked("mnuLockScale")) chart.BottomAxis.SetAutomatic();
    ++c_.SeriesCount;
  }
}

}  // namespace

void BuildLapTimeChart(RefreshContext& context) { LapTimePass(context).LapTimes(); }

void BuildLapTimeVsLspChart(RefreshContext& context) { LapTimePass(context).VersusLapsSincePit(); }

}  // namespace tarvik
