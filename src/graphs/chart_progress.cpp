/*
 * Lets a refresh keep the part of a chart that no longer changes and draw just the rest. The
 * settings key is compared with the stored one first; the walks then check that a car's slot still
 * holds the same car, series and laps. A walk starts by cutting the series to its kept points or
 * emptying it, its caller appends the points of the remaining laps, and its destructor notes in
 * the slot where the next refresh begins.
 */
#include "graphs/chart_progress.h"

#include <QTextStream>
#include <algorithm>
#include <utility>

#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "model/model_globals.h"

namespace tarvik {

// Keys are compared as whole texts, so a setting that changes which points are drawn has to be
// written here; otherwise old points would stay under the new setting.
QString ChartBuildKey(const GraphAnalysis& graph) {
  QString key;
  QTextStream out(&key);
  // With the stream's default of six digits, 123456.1 and 123456.2 would give the same key.
  out.setRealNumberPrecision(17);
  for (const ChartItem& item : graph.Options.Items()) {
    if (item.Checked) out << item.Name << u'=' << item.Caption << u';';
  }
  out << graph.CarList.join(u',') << u'|' << graph.VirtualCars.join(u',') << u'|' << graph.CompareCarNumber
      << u'|' << graph.AverageLapTime << u'|' << graph.BaseLapCarNumber << u'|' << graph.BaseLapNumber << u'|'
      << graph.CompareLapNumber << u'|' << graph.MinTimeOfDay << u'|' << graph.MaxTimeOfDay << u'|'
      << graph.ExtrapolateLaps << u'|' << graph.MaxLapsToGraph << u'|' << graph.TelemetryDuration << u'|'
      << graph.TelemetryLaps << u'|' << graph.BaseLapColor << u'|';
  // Fixed bounds of the left axis leave out the points beyond them.
  const ChartAxis& left = graph.Chart.LeftAxis;
  // Just a fixed bound is written, so an automatic bound that moves does not force a whole draw: 0
  // below and automatic above give "0||".
  if (!left.AutoMinimum) out << left.Minimum;
  out << u'|';
  if (!left.AutoMaximum) out << left.Maximum;
  out << u'|';
  // The session the points were taken from and the units they were converted with.
  out << reinterpret_cast<quintptr>(ViewCompetitors) << u'|' << LiveSessionInfo.SessionCode << u'|'
      << LiveSessionInfo.RunType << u'|' << LiveSessionInfo.TimeFactor << u'|' << LiveSessionInfo.TrackLength
      << u'|' << LiveSessionInfo.Metric << u'|' << TrackData.TimeLines.size() << u'|'
      << TrackData.SectionList.size() << u'|' << TowThreshold << u'|' << TeamCar.Number << u'|'
      << TeamCar.ClassNr;
  out.flush();
  return key;
}

bool ChartProgress::Continue(const QString& key) {
  // A key from ChartBuildKey holds at least its separators, so it cannot equal the empty one that
  // Forget leaves.
  if (key == key_) return true;
  // Has to come before the key is stored, as it clears the key too.
  Forget();
  key_ = key;
  return false;
}

void ChartProgress::Forget() {
  key_.clear();
  layout_ = 0;
  reference_.clear();
  cars_.clear();
}

// After Forget, a layout of 5 gives false and a second 5 gives true.
bool ChartProgress::SameLayout(qsizetype layout) { return std::exchange(layout_, layout) == layout; }

bool ChartProgress::SameReference(const QList<int64_t>& values) {
  if (reference_ == values) return true;
  reference_ = values;
  return false;
}

// last = 10 gives max(1, 9) = 9, so laps 9 and 10 are drawn again; last = 0 or 1 gives 1.
qsizetype FirstRedrawnLap(qsizetype last) { return std::max<qsizetype>(1, last - kRedrawnLaps + 1); }

CarDrawProgress& ChartProgress::ForSlot(int slot) {
  // Growing the list can move its entries, so a reference returned earlier must not be used after
  // a call for a higher slot.
  if (cars_.size() <= slot) cars_.resize(slot + 1);
  return cars_[slot];
}

namespace {

// `nextLap`: the first lap this refresh draws again; a progress beyond it (a builder's limit on the
// settled laps fell back) draws whole.
bool Continues(const RefreshContext& context, const CarDrawProgress& progress, const TCompetitorInfo& car,
               const ChartSeries& series, qsizetype last, qsizetype nextLap) {
  if (!context.Continues || progress.Number != car.Number || progress.SeriesIndex != context.SeriesCount)
    return false;
  // Fewer laps or points than were noted mean that the car or the series was reset. This also
  // keeps CheckLap within the car's laps for the lookup below.
  if (progress.CheckLap > last || progress.KeptPoints > series.Points.size() || progress.NextLap > nextLap)
    return false;
  return progress.CheckLap == 0 || car.LapTimes.at(progress.CheckLap).ElapsedTime == progress.CheckElapsed;
}

void StartProgress(CarDrawProgress& progress, const RefreshContext& context, const TCompetitorInfo& car) {
  // The reset empties Carry as well, so a whole draw starts from zeros.
  progress = CarDrawProgress{};
  progress.Number = car.Number;
  progress.SeriesIndex = context.SeriesCount;
}

void EndProgress(CarDrawProgress& progress, const TCompetitorInfo& car, qsizetype last, qsizetype nextLap,
                 qsizetype keptPoints) {
  progress.NextLap = nextLap;
  progress.KeptPoints = keptPoints;
  progress.CheckLap = last;
  progress.CheckElapsed = last > 0 ? car.LapTimes.at(last).ElapsedTime : 0;
}

CarDrawProgress& SlotProgress(RefreshContext& context) {
  return context.Window->Progress.ForSlot(std::max(context.CarIndex, 0));
}

// A point without a Row counts as lap 0 and so lies before lap 1.
bool BeforeLap(const ChartPoint& point, qsizetype lap) { return point.Row.value_or(0) < lap; }

// Cuts the points to their first `kept`. Points the view still shares are copied once, into room for
// as many as there were and a few more, so that the points drawn again do not copy them a second time.
void KeepFirstPoints(QList<ChartPoint>& points, qsizetype kept) {
  if (points.isDetached()) {
    points.resize(kept);
    return;
  }
  constexpr qsizetype kRoomToGrow = 64;
  QList<ChartPoint> own;
  own.reserve(points.size() + kRoomToGrow);
  own.append(points.constBegin(), points.constBegin() + kept);
  points = std::move(own);
}

}  // namespace

CarLapWalk::CarLapWalk(RefreshContext& context, const TCompetitorInfo& car, ChartSeries& series,
                       qsizetype settleBefore)
    : car_(car),
      series_(series),
      progress_(SlotProgress(context)),
      last_(std::max<qsizetype>(LastListedLap(car), 0)),
      next_lap_(std::max<qsizetype>(1, std::min(FirstRedrawnLap(last_), settleBefore))) {
  // Tested before StartProgress overwrites the slot. With last = 10 and settleBefore = 7,
  // next_lap_ is min(9, 7) = 7, and the next refresh starts there.
  if (Continues(context, progress_, car, series, last_, next_lap_)) {
    first_ = progress_.NextLap;
    KeepFirstPoints(series.Points, progress_.KeptPoints);
  } else {
    series.Points.clear();
    StartProgress(progress_, context, car);
  }
  kept_points_ = series.Points.size();
}

CarLapWalk::~CarLapWalk() { EndProgress(progress_, car_, last_, next_lap_, kept_points_); }

void CarLapWalk::StartAt(qsizetype lap) {
  first_ = std::max(first_, lap);
  // Counts from the front, so the kept points must run from the oldest lap to the newest.
  qsizetype drop = 0;
  while (drop < kept_points_ && BeforeLap(series_.Points.at(drop), lap)) ++drop;
  series_.Points.remove(0, drop);
  kept_points_ -= drop;
}

void CarLapWalk::BeginLap(qsizetype lap) {
  // The points so far belong to settled laps. If the last refresh ended at lap 9 and this one at
  // lap 10, lap 8 is drawn, then the count is taken at lap 9.
  if (lap == next_lap_) kept_points_ = series_.Points.size();
}

QList<int64_t>& CarLapWalk::Carry(qsizetype size) {
  if (progress_.Carry.size() != size) progress_.Carry.fill(0, size);
  return progress_.Carry;
}

NewestFirstLapWalk::NewestFirstLapWalk(RefreshContext& context, const TCompetitorInfo& car,
                                       ChartSeries& series, qsizetype oldest)
    : car_(car),
      series_(series),
      progress_(SlotProgress(context)),
      last_(std::max<qsizetype>(LastListedLap(car), 0)),
      next_lap_(FirstRedrawnLap(last_)),
      stop_(std::max<qsizetype>(oldest, 1)) {
  if (Continues(context, progress_, car, series, last_, next_lap_)) {
    stop_ = std::max(stop_, progress_.NextLap);
    // The redrawn laps stand at the front here: of 20 points with 18 kept, the first 2 go.
    series.Points.remove(0, series.Points.size() - progress_.KeptPoints);
    while (!series.Points.isEmpty() && BeforeLap(series.Points.last(), oldest)) series.Points.removeLast();
  } else {
    series.Points.clear();
    StartProgress(progress_, context, car);
  }
  kept_points_ = series.Points.size();
}

NewestFirstLapWalk::~NewestFirstLapWalk() {
  QList<ChartPoint>& points = series_.Points;
  // Kept laps 8, 7 followed by new laps 11, 10, 9 become 11, 10, 9, 8, 7. With next_lap_ = 10, the
  // count below then grows from two points to three, as lap 9 settles.
  std::rotate(points.begin(), points.begin() + kept_points_, points.end());
  // The new points run from the newest lap down: those of laps before the next redraw settle too.
  qsizetype settled = kept_points_;
  while (settled < points.size() && BeforeLap(points.at(points.size() - settled - 1), next_lap_)) ++settled;
  EndProgress(progress_, car_, last_, next_lap_, settled);
}

}  // namespace tarvik
