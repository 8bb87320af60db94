#include "graphs/chart_progress.h"

#include <QTextStream>
#include <algorithm>
#include <utility>

#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "model/model_globals.h"

namespace tarvik {

QString ChartBuildKey(const GraphAnalysis& graph) {
  QString key;
  QTextStream out(&key);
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
  if (key == key_) return true;
  Forget();
  key_ = key;
  return false;
}

void ChartProgress::Forget() {
  key_.clear();
  layout_ = 0;
  cars_.clear();
}

bool ChartProgress::SameLayout(qsizetype layout) { return std::exchange(layout_, layout) == layout; }

CarDrawProgress& ChartProgress::ForSlot(int slot) {
  if (cars_.size() <= slot) cars_.resize(slot + 1);
  return cars_[slot];
}

namespace {

bool Continues(const RefreshContext& context, const CarDrawProgress& progress, const TCompetitorInfo& car,
               const ChartSeries& series, qsizetype last) {
  if (!context.Continues || progress.Number != car.Number || progress.SeriesIndex != context.SeriesCount)
    return false;
  if (progress.CheckLap > last || progress.KeptPoints > series.Points.size()) return false;
  return progress.CheckLap == 0 || car.LapTimes.at(progress.CheckLap).ElapsedTime == progress.CheckElapsed;
}

}  // namespace

CarLapWalk::CarLapWalk(RefreshContext& context, const TCompetitorInfo& car, ChartSeries& series)
    : car_(car),
      series_(series),
      progress_(context.Window->Progress.ForSlot(std::max(context.CarIndex, 0))),
      last_(std::max<qsizetype>(LastListedLap(car), 0)),
      next_lap_(std::max<qsizetype>(1, last_ - kRedrawnLaps + 1)) {
  if (Continues(context, progress_, car, series, last_)) {
    first_ = progress_.NextLap;
    series.Points.resize(progress_.KeptPoints);
  } else {
    series.Points.clear();
    progress_ = CarDrawProgress{};
    progress_.Number = car.Number;
    progress_.SeriesIndex = context.SeriesCount;
  }
  kept_points_ = series.Points.size();
}

CarLapWalk::~CarLapWalk() {
  progress_.NextLap = next_lap_;
  progress_.KeptPoints = kept_points_;
  progress_.CheckLap = last_;
  progress_.CheckElapsed = last_ > 0 ? car_.LapTimes.at(last_).ElapsedTime : 0;
}

void CarLapWalk::BeginLap(qsizetype lap) {
  if (lap == next_lap_) kept_points_ = series_.Points.size();
}

QList<int64_t>& CarLapWalk::Carry(qsizetype size) {
  if (progress_.Carry.size() != size) progress_.Carry.fill(0, size);
  return progress_.Carry;
}

}  // namespace tarvik
