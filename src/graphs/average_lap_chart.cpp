/*
 * Draws running averages of lap times as line series, one per car or one per driver. After setting
 * the titles, the pass sends each listed car down one of three routes: its laps in order, its
 * sorted laps from the fastest, or its rows in the session database. Each route adds usable laps
 * to a running average, converts the mean to seconds or speed and plots it if the left axis takes
 * it. A lap whose point falls outside that axis still counts in the averages after it. The refresh
 * context carries the point colour and series count between the steps.
 */
#include "graphs/average_lap_chart.h"

#include <QLatin1String>
#include <algorithm>

#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
#include "graphs/driver_rows.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {

namespace {

// A sorted lap list carries this time for a lap without one.
constexpr int64_t kNoLapTime = 3599999;

// DriverAverages reads these columns by index (2 is LapTime, 7 is GapOnTrack), so both queries
// must keep the same column order. Sorting by driver first keeps one driver's rows together.
const char kDriverLapsByLap[] =
    "SELECT Driver, Laps, LapTime, TOD, ElapsedTime, TrackStatus, LapStatus, GapOnTrack FROM SessionLog "
    "WHERE (Number=?1) AND (Driver<>'') AND (LapTime>0) ORDER BY Number, Driver, Laps";
// Within a driver the fastest lap comes first, so the n-th average covers that driver's n fastest
// counted laps.
const char kDriverLapsByTime[] =
    "SELECT Driver, Laps, LapTime, TOD, ElapsedTime, TrackStatus, LapStatus, GapOnTrack FROM SessionLog "
    "WHERE (Number=?1) AND (Driver<>'') AND (LapTime>0) ORDER BY Number, Driver, LapTime";

// A running average of lap times in time units.
struct RunningAverage {
  double Sum = 0;
  // Zero until the first Add; the mean divides by it, so Value may only be called after an Add.
  int32_t Count = 0;

  void Restart() { *this = {}; }
  void Add(double lapTime) {
    Sum += lapTime;
    ++Count;
  }
};

class AveragePass {
 public:
  explicit AveragePass(RefreshContext& context)
      : c_(context), graph_(*context.Window), axis_(ChosenHorizontalAxis(graph_)) {}

  void Run();

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  void SetTitles();
  // The average as the chart shows it: seconds, or the speed over that many laps.
  double Value(const RunningAverage& average) const {
    // With a time factor of 1, laps of 60000 and 62000 average 61000, shown as 61 s. The track
    // length stands for one lap, so the mean time, not the sum, gives the speed.
    return DistanceValue(graph_, LiveSessionInfo.TrackLength, average.Sum / average.Count);
  }
  bool Usable(const TLapTimes& times) const;
  void AddCounted(ChartSeries& series, double y, int32_t x);
  void StintAverages(const TCompetitorInfo& car);
  void FastestLapsAverages(const TCompetitorInfo& car);
  void DriverAverages(const TCompetitorInfo& car, Statement& query);
  void FinishDriverSeries(ChartSeries& series);

  RefreshContext& c_;
  GraphAnalysis& graph_;
  const HorizontalAxis axis_;
};

void AveragePass::SetTitles() {
  ChartModel& chart = graph_.Chart;
  if (DrawsSpeed(graph_)) {
    chart.Title = LiveSessionInfo.Metric ? QStringLiteral("Average Lap Speed (Kph)")
                                         : QStringLiteral("Average Lap Speed (mph)");
    chart.LeftAxis.Title = chart.Title;
  } else {
    chart.Title = QStringLiteral("Average Lap Times (s)");
    chart.LeftAxis.Title = QStringLiteral("Average Lap Time (s)");
  }
  if (Checked("mnuSortByLapTimes")) chart.AddTitleLine(QStringLiteral(" (Sorted)"));
  chart.BottomAxis.DateTime = false;
  chart.BottomAxis.LabelAngle = 0;
}

void AveragePass::Run() {
  SetTitles();
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(graph_.Chart, ChartSeriesStyle::Line);
  const bool byDriver = Checked("mnuByDriver");
  const bool sorted = Checked("mnuSortByLapTimes");
  Statement query;
  if (byDriver)
    query = SessionDatabase.Prepare(QString::fromLatin1(sorted ? kDriverLapsByTime : kDriverLapsByLap));
  for (const QString& number : graph_.CarList) {
    const TCompetitorInfo* car = FindChartCar(c_, number);
    if (!car) continue;
    if (byDriver) {
      DriverAverages(*car, query);
    } else if (sorted) {
      FastestLapsAverages(*car);
    } else {
      StintAverages(*car);
    }
  }
}

bool AveragePass::Usable(const TLapTimes& times) const {
  // Both ends are refused: zero or less, and 3599999 or more, the filler time that would otherwise
  // swamp the mean.
  if (times.LapTime <= 0 || times.LapTime >= kNoLapTime) return false;
  c_.PointColor = kSeriesColor;
  // With the tow excluded, a gap equal to the threshold still counts as towed.
  return !Checked("mnuExcludeTow") || times.GapOnTrack > TowThreshold;
}

void AveragePass::AddCounted(ChartSeries& series, double y, int32_t x) {
  if (InLeftAxisRange(graph_, y))
    series.Points.append({static_cast<double>(x), y, QString::number(x), kSeriesColor, x});
}

// The average restarts at the first and again at the second lap after a pit lap.
void AveragePass::StintAverages(const TCompetitorInfo& car) {
  graph_.Chart.BottomAxis.Title = QStringLiteral("Lap");
  ChartSeries& series = ContinueCarSeries(c_, car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, car));
  CarLapWalk walk(c_, car, series);
  // The sum and count of the average as it stood before the walk's first lap.
  QList<int64_t>& carry = walk.Carry(2);
  // Starts from the kept average, so a walk that begins past the first laps continues the curve
  // instead of starting it anew.
  RunningAverage average{static_cast<double>(carry.at(0)), static_cast<int32_t>(carry.at(1))};
  const auto pitLap = [&car](qsizetype n) {
    return n >= 0 && car.LapTimes.at(n).LapStatus == QLatin1String("P");
  };
  for (qsizetype lap = walk.First(); lap <= walk.Last(); ++lap) {
    walk.BeginLap(lap);
    const TLapTimes& times = car.LapTimes.at(lap);
    if (Usable(times)) {
      // With a pit lap 10 the average restarts at 11 and at 12, so lap 11 is plotted alone and lap
      // 13 averages only 12 and 13.
      if (lap > 1 && (pitLap(lap - 1) || pitLap(lap - 2))) average.Restart();
      average.Add(static_cast<double>(times.LapTime));
      AddCounted(series, Value(average), static_cast<int32_t>(lap));
    }
    // Keeps the average including this lap for the next walk; it must follow the Add above, or the
    // lap would be missing from the carry.
    if (walk.Settles(lap)) carry = {static_cast<int64_t>(average.Sum), average.Count};
  }
  series.XDateTime = false;
  SetCountedBottomAxis(graph_);
  ++c_.SeriesCount;
}

// From the fastest lap on: the sorted list's first entry is the car's best lap.
void AveragePass::FastestLapsAverages(const TCompetitorInfo& car) {
  graph_.Chart.BottomAxis.Title = QStringLiteral("Laps Averaged");
  ChartSeries& series = StartCarSeries(c_, car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, car));
  RunningAverage average;
  const TLapTimesArray& sortedLaps = car.SortedLaps.List();
  const qsizetype last = std::min<qsizetype>(sortedLaps.size() - 1, car.Laps);
  for (qsizetype entry = 0; entry <= last; ++entry) {
    if (!Usable(sortedLaps.at(entry))) continue;
    average.Add(static_cast<double>(sortedLaps.at(entry).LapTime));
    // The x value is the count, not the list index, so skipped entries leave no hole: 60000, 61000
    // and 62000 at factor 1 plot as 60, 60.5 and 61 at 1, 2 and 3.
    AddCounted(series, Value(average), average.Count);
  }
  series.XDateTime = false;
  SetCountedBottomAxis(graph_);
  ++c_.SeriesCount;
}

void AveragePass::DriverAverages(const TCompetitorInfo& car, Statement& query) {
  query.Reset();
  query.BindText(1, car.Number);
  // The row and end callbacks dereference this, so the driver callback has to run before them.
  ChartSeries* series = nullptr;
  RunningAverage average;
  WalkDriverRows(query, {[&](const QString& driver) {
                           QString title = car.Number + u'-' + driver;
                           if (Checked("mnuChartMake")) title += u'-' + car.Engine;
                           series = &StartCarSeries(c_, car, ChartSeriesStyle::Line, title);
                           average.Restart();
                         },
                         [&](const Statement& row) {
                           const int64_t lapTime = row.ColumnInt64(2);
                           if (lapTime <= 0) return;
                           const QString trackStatus = row.ColumnText(5);
                           // LapMarkerColor takes any status that begins with Y; passing only an
                           // exact Y narrows the yellow mark to that.
                           c_.PointColor = LapMarkerColor(
                               graph_, trackStatus == QLatin1String("Y") ? trackStatus : QString(),
                               row.ColumnText(6));
                           if (Checked("mnuExcludeTow") && row.ColumnInt64(7) <= TowThreshold) return;
                           average.Add(static_cast<double>(lapTime));
                           ChartPoint point;
                           point.Y = Value(average);
                           if (!InLeftAxisRange(graph_, point.Y)) return;
                           point.Color = c_.PointColor;
                           point.Row = average.Count;
                           PlaceRowOnAxis(point, graph_, axis_, average.Count, RowTimesAt(row, 3, 4));
                           series->Points.append(point);
                         },
                         [&] { FinishDriverSeries(*series); }});
}

void AveragePass::FinishDriverSeries(ChartSeries& series) {
  // With sorting on, this replaces the x values placed above by 0, 1, 2 and so on, in order of
  // value.
  FinishSortableSeries(graph_, series, axis_);
  ++c_.SeriesCount;
}

}  // namespace

void BuildAverageLapChart(RefreshContext& context) { AveragePass(context).Run(); }

}  // namespace tarvik
