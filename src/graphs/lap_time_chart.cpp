/*
 * Builds two charts from the laps of the cars in CarList: lap time or speed along laps or time,
 * and the same values along laps since the last pit lap. A LapTimePass is made for each build and
 * reads the chosen axis and point options once, at its start. Laps come from the car's record, or
 * from SessionLog when split by driver, and are brought to a LapRow so that AddLap can filter and
 * add them in one place. The point colour travels through the shared context, so it must be set
 * before AddLap is called.
 */
#include "graphs/lap_time_chart.h"

#include <QLatin1String>
#include <algorithm>

#include "common/time_format.h"
#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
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
  // Laps from the car's record keep both flags true; DriverLaps clears one when its column is null
  // or zero.
  bool TimeOfDayKnown = true;
  bool ElapsedKnown = true;
};

// The order matters to DriverLaps: each driver's rows come together, so a change of name starts a
// new series, and the latest laps come first, so a lap limit keeps the newest.
const char kDriverLapsQuery[] =
    "SELECT Driver, Laps, LapTime, TOD, ElapsedTime, TrackStatus, LapStatus, GapOnTrack FROM SessionLog "
    "WHERE (Number=?1) AND (Driver<>'') AND (LapTime>0) ORDER BY Number, Driver, Laps DESC";

class LapTimePass {
 public:
  explicit LapTimePass(RefreshContext& context)
      : c_(context), graph_(*context.Window), axis_(ChosenHorizontalAxis(graph_)), options_(graph_) {}

  void LapTimes();
  void VersusLapsSincePit();

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  void SetTitles();
  void SetBottomAxis();
  // The lap's point unless it is a tow lap or lies outside the left axis; false when left out.
  bool AddLap(ChartSeries& series, const LapRow& lap, double x, const QString& label);
  bool AddLapOnAxis(ChartSeries& series, const LapRow& lap);
  // The oldest of the latest "Max Laps" laps with a time; every lap with a time counts, drawn or not.
  qsizetype OldestLap(const TCompetitorInfo& car) const;
  void CarLaps(const TCompetitorInfo& car);
  void CarLap(ChartSeries& series, const TCompetitorInfo& car, qsizetype lap);
  void DriverLaps(const TCompetitorInfo& car, Statement& query);
  void FinishSeries(ChartSeries& series);
  // A lap's point at its laps since the last pit lap `pitLap`, which a pit lap moves on.
  void SinceLastPitLap(ChartSeries& series, const TLapTimes& times, int32_t lap, int32_t& pitLap);

  RefreshContext& c_;
  // Has to stay declared before axis_ and options_, which are initialised from it in declaration
  // order.
  GraphAnalysis& graph_;
  const HorizontalAxis axis_;
  const PointOptions options_;
};

LapRow RowOfLap(const TLapTimes& times, int32_t lap) {
  return {
      lap, times.LapTime, times.TOD, times.ElapsedTime, times.GapOnTrack, times.TrackStatus, times.LapStatus};
}

// Runs before any title line is added, since it sets the whole title anew.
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
  // Five minutes as a fraction of a day (1440 minutes), the unit of the time points on this axis.
  SetHorizontalAxis(axis, axis_, 5.0 / 1440);
  if (!Checked("mnuSortByLapTimes")) return;
  graph_.Chart.AddTitleLine(QStringLiteral(" (Sorted)"));
  axis.DateTime = false;
  axis.LabelAngle = 0;
}

bool LapTimePass::AddLap(ChartSeries& series, const LapRow& lap, double x, const QString& label) {
  if (options_.ExcludeTow && lap.GapOnTrack <= TowThreshold) return false;
  const double y = LapValue(options_.Speed, lap.LapTime);
  if (!InLeftAxisRange(graph_.Chart.LeftAxis, options_.IncludeOutOfRange, y)) return false;
  // The lap number is stored apart from x, because x may be a time or a count since the last pit
  // lap.
  series.Points.append({x, y, label, c_.PointColor, lap.Lap});
  return true;
}

bool LapTimePass::AddLapOnAxis(ChartSeries& series, const LapRow& lap) {
  const bool time = axis_ != HorizontalAxis::Lap;
  // On the lap axis this reads ElapsedKnown, which has no effect there because time is false.
  const bool known = axis_ == HorizontalAxis::TimeOfDay ? lap.TimeOfDayKnown : lap.ElapsedKnown;
  if (!time || (!known && !options_.Speed)) return AddLap(series, lap, lap.Lap, QString::number(lap.Lap));
  // Dividing by 1000 and the session's factor gives seconds: with a factor of 10, 36,000,000 units
  // are 3600 seconds.
  const int64_t units = axis_ == HorizontalAxis::TimeOfDay ? lap.TimeOfDay : lap.Elapsed;
  const bool mph = options_.Speed && !LiveSessionInfo.Metric;
  const QString label = FormatSeconds(units / 1000.0 / SessionTimeFactor(), !mph, mph ? 3 : 0);
  return AddLap(series, lap, TimeUnitsToDays(units), label);
}

void LapTimePass::LapTimes() {
  ChartModel& chart = graph_.Chart;
  SetTitles();
  SetBottomAxis();
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Line);
  // Sorted points are in another order than the laps: those series are drawn whole.
  if (Checked("mnuSortByLapTimes")) c_.Continues = false;
  const bool byDriver = Checked("mnuByDriver");
  Statement query;
  // Prepared once for all cars; DriverLaps resets it and binds the next number.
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

// Walks back from the latest lap and counts timed laps only. With a limit of 3, ten laps and no
// time on lap 9, it counts 10, 8 and 7 and returns 7. A limit of zero or less, or too few timed
// laps, gives lap 1.
qsizetype LapTimePass::OldestLap(const TCompetitorInfo& car) const {
  const int32_t maxLaps = graph_.MaxLapsToGraph;
  if (maxLaps <= 0) return 1;
  int32_t count = 0;
  for (qsizetype lap = LastListedLap(car); lap >= 1; --lap) {
    if (car.LapTimes.at(lap).LapTime > 0 && ++count == maxLaps) return lap;
  }
  return 1;
}

// The series lists the latest laps first: each refresh puts the laps since before the settled ones.
void LapTimePass::CarLaps(const TCompetitorInfo& car) {
  ChartSeries& series = ContinueCarSeries(c_, car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, car));
  DrawCarLapsNewestFirst(c_, car, series, OldestLap(car), [&](qsizetype lap) { CarLap(series, car, lap); });
  FinishSeries(series);
}

void LapTimePass::CarLap(ChartSeries& series, const TCompetitorInfo& car, qsizetype lap) {
  const TLapTimes& times = car.LapTimes.at(lap);
  if (times.LapTime <= 0) return;
  c_.PointColor = options_.MarkerColor(times.TrackStatus, times.LapStatus);
  // A count lower than the lap before marks the lap: 12 then 10 gives 2. This colour wins over the
  // tire colour, which wins over the marker colour. Lap 1 compares with entry 0, so lap must be at
  // least 1, the lowest OldestLap returns.
  if (options_.PushToPassLaps && car.LapTimes.at(lap - 1).PushToPass - times.PushToPass > 0) {
    c_.PointColor = kPushToPassColor;
  } else if (options_.TireType) {
    c_.PointColor = TireColor(times.TireType);
  }
  AddLapOnAxis(series, RowOfLap(times, static_cast<int32_t>(lap)));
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
      // The finished series is dealt with before the next one starts, as adding a series can move
      // the others in memory and leave this pointer stale.
      if (series) FinishSeries(*series);
      driver = rowDriver;
      QString title = car.Number + u'-' + driver;
      if (Checked("mnuChartMake")) title += u'-' + car.Engine;
      series = &StartCarSeries(c_, car, ChartSeriesStyle::Line, title);
      count = 0;
    }
    // Goes on rather than stopping, because the next driver's rows follow. With a limit of 20, a
    // driver with 35 laps has the 15 oldest passed over.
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
    // Only the status "Y" is passed on for the colour; other track statuses count as none.
    c_.PointColor = options_.MarkerColor(lap.TrackStatus == QLatin1String("Y") ? lap.TrackStatus : QString(),
                                         lap.LapStatus);
    AddLapOnAxis(*series, lap);
    // Counts the lap even when AddLapOnAxis left it out, as OldestLap does.
    ++count;
  }
  query.Reset();
  // No later row closes the last driver's series; the pointer is null when the car had no rows.
  if (series) FinishSeries(*series);
}

void LapTimePass::FinishSeries(ChartSeries& series) {
  ChartAxis& axis = graph_.Chart.BottomAxis;
  if (Checked("mnuSortByLapTimes")) {
    SortPointsByValue(series, Checked("mnuGraphAsSpeed"));
    SetCountedBottomAxis(graph_);
  } else {
    // A locked scale or a chosen time range must survive the build, so automatic scaling is set
    // only without them.
    if (!Checked("mnuLockScale") && !TimeRangeSet(graph_)) axis.SetAutomatic();
    series.XDateTime = axis_ != HorizontalAxis::Lap;
    if (series.XDateTime && TimeRangeSet(graph_)) ApplyTimeRange(graph_, axis, axis_, true);
  }
  // Counts series, not cars: a car split by driver adds one for each driver.
  ++c_.SeriesCount;
}

void LapTimePass::SinceLastPitLap(ChartSeries& series, const TLapTimes& times, int32_t lap, int32_t& pitLap) {
  if (times.LapTime <= 0) return;
  c_.PointColor = options_.MarkerColor(times.TrackStatus, times.LapStatus);
  if (options_.TireType) c_.PointColor = TireColor(times.TireType);
  AddLap(series, RowOfLap(times, lap), lap - pitLap, QString::number(lap));
  // Moved on after the point is added, so a pit lap still counts from the stop before it: with a
  // first pit lap 12, lap 12 lies at 12 and lap 13 at 1. It moves even if AddLap left the point
  // out.
  if (times.LapStatus == QLatin1String("P")) pitLap = lap;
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
    ChartSeries& series = ContinueCarSeries(c_, *car, ChartSeriesStyle::Points, CarSeriesTitle(graph_, *car));
    CarLapWalk walk(c_, *car, series);
    // The last pit lap among the settled laps, where the next refresh continues from.
    QList<int64_t>& settledPitLap = walk.Carry(1);
    int32_t pitLap = static_cast<int32_t>(settledPitLap[0]);
    for (qsizetype lap = walk.First(); lap <= walk.Last(); ++lap) {
      walk.BeginLap(lap);
      SinceLastPitLap(series, car->LapTimes.at(lap), static_cast<int32_t>(lap), pitLap);
      // pitLap runs on through unsettled laps, but the carried value must not, as those laps are
      // walked again. With lap 25 carried and an unsettled pit lap 31, the next refresh again
      // places lap 31 at 6.
      if (walk.Settles(lap)) settledPitLap[0] = pitLap;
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
