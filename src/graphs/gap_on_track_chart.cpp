#include "graphs/gap_on_track_chart.h"

#include <QLatin1String>
#include <algorithm>
#include <iterator>
#include <utility>

#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
#include "graphs/graph_analysis.h"
#include "graphs/point_columns.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// The first car of the team car's class through each lap's end: its slot and its elapsed time there,
// by lap number; slot -1 for a lap without one.
struct ClassLeadLap {
  int32_t Slot = -1;
  int64_t Elapsed = 0;
};

// A crossing with no car ahead has no gap to plot: the first crossing of a line carries the time since
// the session began as its gap, and a crossing older than the line's latest one carries 0.
bool HasCarAhead(const TCrossingInfo& crossing) {
  return crossing.GapOnTrack > 0 && crossing.GapOnTrack < crossing.ElapsedTime;
}

// A lap's gap is the one of its last crossing, kept with the car it was taken to.
bool HasCarAhead(const TLapTimes& lap) { return lap.GapOnTrack > 0 && !lap.PriorCar.isEmpty(); }

class OnTrackPass {
 public:
  explicit OnTrackPass(RefreshContext& context)
      : c_(context), graph_(*context.Window), axis_(ChosenHorizontalAxis(graph_)) {}

  void GapOnTrack();
  void GapToLeader();

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  // "Gap At Each Line" on a track with more timing lines than the start/finish, pit in and pit out.
  bool AtEachLine() const { return TrackData.TimeLines.size() > 3 && Checked("mnuGapAtEachLine"); }
  // The common start; false outside races, after titling the chart so.
  bool Start(const QString& title, const QString& leftTitle);
  // Walks each car's laps into its series: `drawLap(series, car, lap, last)` appends lap `lap` of the
  // car's laps up to `last`.
  template <typename DrawLap>
  void DrawCars(DrawLap drawLap);
  void SetPointColor(const TLapTimes& times);
  void AddPoint(ChartSeries& series, double x, double y, const QString& label);
  // Laps per column of the thinned series at each line; 0 while every crossing is drawn.
  qsizetype ColumnLaps() const;
  // The first lap of the column that holds `lap`.
  qsizetype ColumnStart(qsizetype lap) const;
  void OnTrackLap(ChartSeries& series, const TLapTimes& times, qsizetype lap, qsizetype last);
  // The x value and label of a crossing of the timing line `line` at each line.
  double LineX(const TLapTimes& times, const TCrossingInfo& crossing, qsizetype line) const;
  QString LineLabel(int32_t leaderLap, qsizetype line, double x) const;
  void ToLeaderLap(ChartSeries& series, const TLapTimes& times);
  int32_t ReferenceSlot(int32_t leaderLap) const;
  // The class's leader lap at the end of a car's lap: the most laps a car of the class had then.
  int32_t ClassLeaderLap(int64_t elapsed) const;
  void FillClassLeads();
  void SetMaxLapsRange(int32_t maximum);

  RefreshContext& c_;
  GraphAnalysis& graph_;
  const HorizontalAxis axis_;
  int32_t max_lap_plotted_ = 0;
  bool class_leader_ = false;
  QList<ClassLeadLap> class_leads_;
  // The class leads' lap ends in time order with the most laps reached by each.
  QList<std::pair<int64_t, int32_t>> class_lead_ends_;
  qsizetype column_laps_ = 0;
  PointColumn column_;
  // The leader's lap and the timing line of each point added to the column, for the kept points' labels.
  QList<std::pair<int32_t, qsizetype>> column_lines_;
};

// Most points a car's series at each line holds (about the pixels of a wide plot), and most a thinned
// column keeps.
constexpr qsizetype kMostLinePoints = 2048;
constexpr qsizetype kColumnPoints = 4;

bool OnTrackPass::Start(const QString& title, const QString& leftTitle) {
  ChartModel& chart = graph_.Chart;
  if (!ChartOptions::IsRace()) {
    chart.Title = title + QStringLiteral(" - Not available for non-Race sessions");
    return false;
  }
  chart.Title = title;
  chart.LeftAxis.Title = leftTitle;
  SetHorizontalAxis(chart.BottomAxis, axis_, 1.0 / 1440);
  if (axis_ == HorizontalAxis::Lap && Checked("mnuGapAtEachLine")) {
    chart.BottomAxis.LabelAngle = 45;
    chart.BottomAxis.Increment = 0;
  }
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Line);
  return true;
}

template <typename DrawLap>
void OnTrackPass::DrawCars(DrawLap drawLap) {
  for (const QString& number : graph_.CarList) {
    const TCompetitorInfo* car = FindChartCar(c_, number);
    if (!car) continue;
    ChartSeries& series = ContinueCarSeries(c_, *car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, *car));
    series.XDateTime = axis_ != HorizontalAxis::Lap;
    const qsizetype last = LastListedLap(*car);
    // A thinned series is drawn again from the start of the column of its first redrawn lap.
    const qsizetype settleBefore = column_laps_ > 0 ? ColumnStart(FirstRedrawnLap(last)) : kEveryLapSettles;
    DrawCarLaps(
        c_, *car, series, [&](qsizetype lap) { drawLap(series, *car, lap, last); }, settleBefore);
    max_lap_plotted_ = std::max(max_lap_plotted_, static_cast<int32_t>(last));
    ++c_.SeriesCount;
  }
}

void OnTrackPass::SetPointColor(const TLapTimes& times) {
  c_.PointColor = LapMarkerColor(graph_, times.TrackStatus, times.LapStatus);
  if (Checked("mnuTireType")) c_.PointColor = TireColor(times.TireType);
}

void OnTrackPass::AddPoint(ChartSeries& series, double x, double y, const QString& label) {
  series.Points.append({x, y, label, c_.PointColor, std::nullopt});
}

double OnTrackPass::LineX(const TLapTimes& times, const TCrossingInfo& crossing, qsizetype line) const {
  if (axis_ == HorizontalAxis::Lap)
    return times.LeaderLap + static_cast<double>(line) / (TrackData.TimeLines.size() - 1);
  return TimeUnitsToDays(axis_ == HorizontalAxis::TimeOfDay ? crossing.TOD : crossing.ElapsedTime);
}

QString OnTrackPass::LineLabel(int32_t leaderLap, qsizetype line, double x) const {
  if (axis_ == HorizontalAxis::Lap)
    return QString::number(leaderLap) + u'-' + TrackData.TimeLines.at(line).Name;
  return DayFractionClock(x);
}

// A race long enough puts several crossings of a car on each pixel of the plot: its series then keeps
// thinned columns of a power of two laps, as few laps as keep it within kMostLinePoints. Columns start
// at the laps 1, 1 + n, 1 + 2n... whatever lap a refresh begins at, so a complete column stays as drawn;
// a new number of laps per column draws the chart whole, which a doubling race does a few times.
qsizetype OnTrackPass::ColumnLaps() const {
  if (!AtEachLine()) return 0;
  const qsizetype lines = TrackData.TimeLines.size();
  qsizetype mostLaps = 0;
  for (const QString& number : graph_.CarList) {
    const int32_t slot = FindCompetitor(number);
    if (slot >= 0 && slot < ViewCompetitors->size())
      mostLaps = std::max(mostLaps, LastListedLap(ViewCompetitors->at(slot)));
  }
  if (mostLaps * lines <= kMostLinePoints) return 0;
  qsizetype laps = 1;
  while (mostLaps * kColumnPoints > kMostLinePoints * laps) laps *= 2;
  return laps;
}

qsizetype OnTrackPass::ColumnStart(qsizetype lap) const {
  return (std::max<qsizetype>(lap, 1) - 1) / column_laps_ * column_laps_ + 1;
}

void OnTrackPass::SetMaxLapsRange(int32_t maximum) {
  if (!Checked("mnuMaxLaps")) return;
  ChartAxis& axis = graph_.Chart.BottomAxis;
  axis.SetMaximum(maximum);
  axis.SetMinimum(std::max(maximum - graph_.MaxLapsToGraph, 0));
}

void OnTrackPass::GapOnTrack() {
  if (!Start(QStringLiteral("Gap On Track Analysis"), QStringLiteral("Gap On Track (s)"))) return;
  // By lap at each line the axis reads the crossings' own labels, a leader lap and a line ("12-SF").
  graph_.Chart.BottomAxis.PointLabels = axis_ == HorizontalAxis::Lap && AtEachLine();
  column_laps_ = ColumnLaps();
  if (!graph_.Progress.SameLayout(column_laps_)) c_.Continues = false;
  DrawCars([this](ChartSeries& series, const TCompetitorInfo& car, qsizetype lap, qsizetype last) {
    OnTrackLap(series, car.LapTimes.at(lap), lap, last);
  });
  SetMaxLapsRange(max_lap_plotted_);
}

void OnTrackPass::OnTrackLap(ChartSeries& series, const TLapTimes& times, qsizetype lap, qsizetype last) {
  SetPointColor(times);
  const double factor = SessionTimeFactor();
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  if (AtEachLine()) {
    // Read without keeping the lap's crossings decoded: a chart opened late reads every lap once.
    times.Crossings.Read([&](const QList<TCrossingInfo>& crossings) {
      const qsizetype count = std::min(lines.size(), crossings.size());
      for (qsizetype k = 0; k < count; ++k) {
        const TCrossingInfo& crossing = crossings.at(k);
        if (!HasCarAhead(crossing)) continue;
        const double y = crossing.GapOnTrack / 1000.0 / factor;
        const double x = LineX(times, crossing, k);
        if (column_laps_ > 0) {
          column_.Add({x, y, {}, c_.PointColor, std::nullopt});
          column_lines_.append({times.LeaderLap, k});
        } else {
          AddPoint(series, x, y, LineLabel(times.LeaderLap, k, x));
        }
      }
    });
    // A column ends at its last lap, or open at the car's last one (drawn again at the next refresh).
    if (column_laps_ == 0 || (lap % column_laps_ != 0 && lap != last)) return;
    // Labels are made for the points a column keeps.
    column_.Flush(series.Points, [&](ChartPoint& point, qsizetype place) {
      const auto& [leaderLap, line] = column_lines_.at(place);
      point.Label = LineLabel(leaderLap, line, point.X);
    });
    column_lines_.clear();
    return;
  }
  if (times.LapTime <= 0 || !HasCarAhead(times)) return;
  const double y = times.GapOnTrack / 1000.0 / factor;
  if (axis_ == HorizontalAxis::Lap) {
    AddPoint(series, times.LeaderLap, y, QString::number(times.LeaderLap));
  } else {
    const double x = TimeUnitsToDays(axis_ == HorizontalAxis::TimeOfDay ? times.TOD : times.ElapsedTime);
    AddPoint(series, x, y, DayFractionClock(x));
  }
}

void OnTrackPass::GapToLeader() {
  class_leader_ = Checked("mnuGapToClassLeaderAnalysis");
  const QString title = class_leader_ ? QStringLiteral("Gap To Class Leader Analysis")
                                      : QStringLiteral("Gap To Leader Analysis");
  if (!Start(title, QStringLiteral("Gap To Leader (s)"))) return;
  if (class_leader_) FillClassLeads();
  DrawCars([this](ChartSeries& series, const TCompetitorInfo& car, qsizetype lap, qsizetype) {
    ToLeaderLap(series, car.LapTimes.at(lap));
  });
  SetMaxLapsRange(ViewSessionInfo.LeaderLap);
}

// The class leader's lap is not recorded with a lap: the first class car through each lap's end is
// taken from the lap chart once per pass, and a lap's class leader lap is the latest of those ends
// reached by the time the lap ended.
void OnTrackPass::FillClassLeads() {
  class_leads_.fill(ClassLeadLap{}, LapPositions.size());
  const int32_t classNr = TeamCar.ClassNr;
  if (TeamCar.Number.isEmpty()) return;
  for (qsizetype lap = 1; lap < LapPositions.size(); ++lap) {
    const QList<TLapInfo>& places = LapPositions.at(lap);
    for (qsizetype p = 1; p < places.size() && !places.at(p).Number.isEmpty(); ++p) {
      const int32_t slot = FindCompetitor(places.at(p).Number);
      if (slot < 0 || slot >= Competitors.size() || Competitors.at(slot).ClassNr != classNr) continue;
      if (slot < ViewCompetitors->size() && lap < ViewCompetitors->at(slot).LapTimes.size()) {
        class_leads_[lap] = {slot, ViewCompetitors->at(slot).LapTimes.at(lap).ElapsedTime};
      }
      break;
    }
  }
  for (qsizetype lap = 1; lap < class_leads_.size(); ++lap) {
    const ClassLeadLap& lead = class_leads_.at(lap);
    if (lead.Slot >= 0 && lead.Elapsed > 0)
      class_lead_ends_.append({lead.Elapsed, static_cast<int32_t>(lap)});
  }
  std::sort(class_lead_ends_.begin(), class_lead_ends_.end());
  for (qsizetype i = 1; i < class_lead_ends_.size(); ++i) {
    class_lead_ends_[i].second = std::max(class_lead_ends_.at(i).second, class_lead_ends_.at(i - 1).second);
  }
}

int32_t OnTrackPass::ClassLeaderLap(int64_t elapsed) const {
  const auto after =
      std::upper_bound(class_lead_ends_.begin(), class_lead_ends_.end(), elapsed,
                       [](int64_t time, const std::pair<int64_t, int32_t>& end) { return time < end.first; });
  return after == class_lead_ends_.begin() ? 0 : std::prev(after)->second;
}

int32_t OnTrackPass::ReferenceSlot(int32_t leaderLap) const {
  if (leaderLap < 0 || leaderLap >= LapPositions.size()) return -1;
  if (class_leader_) return class_leads_.at(leaderLap).Slot;
  const QList<TLapInfo>& places = LapPositions.at(leaderLap);
  if (places.size() < 2 || places.at(1).Number.isEmpty()) return -1;
  return FindCompetitor(places.at(1).Number);
}

void OnTrackPass::ToLeaderLap(ChartSeries& series, const TLapTimes& times) {
  const int32_t leaderLap = class_leader_ ? ClassLeaderLap(times.ElapsedTime) : times.LeaderLap;
  const int32_t slot = ReferenceSlot(leaderLap);
  if (slot < 0 || slot >= ViewCompetitors->size()) return;
  SetPointColor(times);
  const TCompetitorInfo& reference = ViewCompetitors->at(slot);
  if (times.LapTime <= 0 || leaderLap >= reference.LapTimes.size()) return;
  const double y =
      (times.ElapsedTime - reference.LapTimes.at(leaderLap).ElapsedTime) / 1000.0 / SessionTimeFactor();
  if (axis_ == HorizontalAxis::Lap) {
    AddPoint(series, leaderLap, y, QString::number(leaderLap));
  } else {
    const double x = TimeUnitsToDays(axis_ == HorizontalAxis::TimeOfDay ? times.TOD : times.ElapsedTime);
    AddPoint(series, x, y, DayFractionClock(x));
  }
}

}  // namespace

void BuildGapOnTrackChart(RefreshContext& context) { OnTrackPass(context).GapOnTrack(); }

void BuildGapToLeaderChart(RefreshContext& context) { OnTrackPass(context).GapToLeader(); }

}  // namespace tarvik
