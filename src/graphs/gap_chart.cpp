#include "graphs/gap_chart.h"

#include <QLatin1String>
#include <algorithm>
#include <optional>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
#include "graphs/gap_reference_lines.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// One pass of the builder over the car list.
class GapPass {
 public:
  explicit GapPass(RefreshContext& context)
      : c_(context),
        graph_(*context.Window),
        view_(*ViewCompetitors),
        axis_(ChosenHorizontalAxis(graph_)),
        options_(graph_) {}

  void Run();

 private:
  // A point of a car: its lap, its elapsed time and time of day at the end of that lap.
  struct CarTime {
    int32_t Lap = 0;
    int64_t Elapsed = 0;
    int64_t TimeOfDay = 0;
    int32_t LeaderLap = 0;
    bool Extrapolated = false;
  };

  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  bool ValidSlot(int32_t slot) const { return slot >= 0 && slot < view_.size(); }
  static bool HasLap(const TCompetitorInfo& car, qsizetype lap) {
    return lap >= 0 && lap < car.LapTimes.size();
  }
  // How many laps behind the leader the car finished a lap with a time, plus one; 0 for a lap without.
  static int32_t LapsDown(const TCompetitorInfo& car, qsizetype lap) {
    const TLapTimes& times = car.LapTimes.at(lap);
    return times.LapTime > 0 ? times.LeaderLap - static_cast<int32_t>(lap) + 1 : 0;
  }

  void ChooseReference();
  void AverageLapReference();
  int32_t GreenLapAverage();
  void CautionOffsets(int32_t greenAverage);
  int32_t CautionAllowance(qsizetype lap) const;
  QString Seconds(double units, int precision) const;

  // Whether the points drawn before stay as they are, are measured again or are drawn whole.
  void ChooseContinuation();
  qsizetype SettleBefore() const;
  void DrawCar(int32_t slot);
  void DrawLap(ChartSeries& series, const TCompetitorInfo& car, qsizetype lap);
  // The points kept from the last refresh measured against this refresh's average lap.
  void MeasureAgain(ChartSeries& series, const TCompetitorInfo& car, qsizetype kept) const;
  // The reference the car's laps before `lap` left: the leader of the latest of them with a leader.
  void TakeLapLeaderBefore(const TCompetitorInfo& car, qsizetype first, qsizetype lap);
  void CountLapsDown(const TCompetitorInfo& car, qsizetype from, qsizetype to);
  void AddPoint(ChartSeries& series, const TCompetitorInfo& car, const CarTime& time);
  void DrawExtrapolatedLaps(ChartSeries& series, const TCompetitorInfo& car);
  std::optional<int64_t> ReferenceTime(const TCompetitorInfo& car, const CarTime& time) const;
  void SetBottomAxisRange();

  RefreshContext& c_;
  GraphAnalysis& graph_;
  const ArrayOfCompetitors& view_;
  const HorizontalAxis axis_;
  const PointOptions options_;
  int32_t max_lap_plotted_ = 0;
  bool measure_again_ = false;
};

void GapPass::Run() {
  ChartModel& chart = graph_.Chart;
  if (!ChartOptions::IsRace()) {
    chart.Title = QStringLiteral("Gap Analysis - Not available for non-Race sessions");
    return;
  }
  chart.LeftAxis.Title = QStringLiteral("Gap");
  ChooseReference();
  ChooseContinuation();
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Line);
  SetHorizontalAxis(chart.BottomAxis, axis_, 1.0 / 1440);
  c_.MaxLapsDown = 0;
  for (const QString& number : graph_.CarList) DrawCar(FindCompetitor(number));
  DrawReferenceLines(c_);
  SetBottomAxisRange();
}

void GapPass::ChooseReference() {
  ChartModel& chart = graph_.Chart;
  c_.ReferenceSlot = ViewRunningOrder->size() > 1 ? ViewRunningOrder->at(1).Slot : 0;
  if (Checked("mnuvsLapLeader")) {
    chart.Title = QStringLiteral("Gap Analysis vs. Lap Leader");
  } else if (Checked("mnuvsCurrentLeader")) {
    chart.Title = QStringLiteral("Gap Analysis vs. Current Leader");
  } else if (Checked("mnuvsSpecificCar")) {
    chart.Title = QStringLiteral("Gap Analysis vs. #") + graph_.CompareCarNumber;
    const int32_t slot = FindCompetitor(graph_.CompareCarNumber);
    if (slot >= 0) {
      c_.ReferenceSlot = slot;
    } else {
      chart.Title = QStringLiteral("Gap Analysis vs. Current Leader");
    }
  } else {
    graph_.Options.Check(QStringLiteral("mnuvsAverageLap"));
    chart.Title = QStringLiteral("Gap Analysis vs. Average Lap");
    AverageLapReference();
  }
  c_.VersusLapLeader = Checked("mnuvsLapLeader");
  c_.VersusAverageLap = Checked("mnuvsAverageLap");
}

QString GapPass::Seconds(double units, int precision) const {
  return FormatFixed(units / 1000 / SessionTimeFactor(), precision, LiveSessionInfo.TimeDigits);
}

void GapPass::AverageLapReference() {
  const int32_t greenAverage = GreenLapAverage();
  c_.ReferenceLaps.clear();
  if (LapPositions.size() > 1)
    c_.ReferenceLaps.fill(0, LapPositions.size() + std::max(graph_.ExtrapolateLaps, 0));
  CautionOffsets(greenAverage);
  const bool carAverage = graph_.AverageLapTime <= 0 && c_.GreenLapCount >= 1 &&
                          ValidSlot(c_.ReferenceSlot) && view_.at(c_.ReferenceSlot).Laps >= 1;
  if (!carAverage) {
    c_.AverageLap = graph_.AverageLapTime;
    graph_.Chart.AddTitleLine(QStringLiteral("(User:") + Seconds(c_.AverageLap, 6) + QStringLiteral(" s)"));
    return;
  }
  const TCompetitorInfo& reference = view_.at(c_.ReferenceSlot);
  const int64_t offset = c_.ReferenceLaps.isEmpty() ? 0 : c_.ReferenceLaps.last();
  c_.AverageLap = static_cast<int32_t>((reference.ElapsedTime - offset) / reference.Laps);
  graph_.Chart.AddTitleLine(QStringLiteral("(Car ") + reference.CarNo + u':' + Seconds(c_.AverageLap, 6) +
                            QStringLiteral(" s, Green Lap Average=") +
                            Seconds(static_cast<double>(c_.GreenLapSum) / c_.GreenLapCount, 7) +
                            QStringLiteral(" s)"));
}

// The lap leaders' green laps: a timed lap ("T") of a positive time that neither ran nor followed a
// lap under yellow.
int32_t GapPass::GreenLapAverage() {
  c_.GreenLapSum = 0;
  c_.GreenLapCount = 0;
  for (qsizetype lap = 1; lap < LapPositions.size(); ++lap) {
    const std::optional<int32_t> slot = LapLeaderSlot(c_, lap);
    if (!slot || !ValidSlot(*slot) || !HasLap(view_.at(*slot), lap)) continue;
    const TCompetitorInfo& leader = view_.at(*slot);
    const TLapTimes& times = leader.LapTimes.at(lap);
    if (times.LapTime > 0 && times.TrackStatus != QLatin1String("Y") &&
        times.LapStatus == QLatin1String("T") &&
        leader.LapTimes.at(lap - 1).TrackStatus != QLatin1String("Y")) {
      ++c_.GreenLapCount;
      c_.GreenLapSum += times.LapTime;
    }
  }
  return c_.GreenLapCount > 0
             ? static_cast<int32_t>(Round(static_cast<double>(c_.GreenLapSum) / c_.GreenLapCount))
             : 0;
}

void GapPass::CautionOffsets(int32_t greenAverage) {
  if (!Checked("mnuCautionOffset")) return;
  c_.CautionBase = graph_.AverageLapTime >= 1 ? graph_.AverageLapTime : greenAverage;
  for (qsizetype lap = 1; lap < c_.ReferenceLaps.size(); ++lap) {
    c_.ReferenceLaps[lap] = c_.ReferenceLaps.at(lap - 1) + CautionAllowance(lap);
  }
}

// The time the lap leader lost on a lap run or begun under yellow, beyond the lap the reference car
// is measured against.
int32_t GapPass::CautionAllowance(qsizetype lap) const {
  const std::optional<int32_t> slot = LapLeaderSlot(c_, lap);
  if (!slot || !ValidSlot(*slot) || !HasLap(view_.at(*slot), lap)) return 0;
  const TCompetitorInfo& leader = view_.at(*slot);
  const TLapTimes& times = leader.LapTimes.at(lap);
  const bool yellow = times.TrackStatus == QLatin1String("Y") ||
                      leader.LapTimes.at(lap - 1).TrackStatus == QLatin1String("Y");
  if (times.LapTime <= 0 || !yellow) return 0;
  const double rolling = leader.RollAvg;
  if (times.LapTime <= 1.25 * rolling) return 0;
  if (lap > 1 && times.LapTime > 2 * rolling) {
    return static_cast<int32_t>(times.ElapsedTime - leader.LapTimes.at(lap - 1).ElapsedTime - c_.CautionBase);
  }
  return static_cast<int32_t>(times.LapTime - c_.CautionBase);
}

// The points of a car's settled laps stay from refresh to refresh while they are measured against the
// same reference: a car's reference per lap (the lap leader) does not change; a chosen car's change
// draws the chart whole; the average lap, which changes with every lap of the leader, measures the
// kept points again, which moves them but makes no new ones.
void GapPass::ChooseContinuation() {
  const bool fixedCar = !c_.VersusLapLeader && !c_.VersusAverageLap;
  if (!graph_.Progress.SameLayout(fixedCar ? c_.ReferenceSlot + 1 : 0)) c_.Continues = false;
  QList<int64_t> reference;
  if (c_.VersusAverageLap) {
    reference.append(c_.AverageLap);
    reference.append(QList<int64_t>(c_.ReferenceLaps.begin(), c_.ReferenceLaps.end()));
  }
  measure_again_ = !graph_.Progress.SameReference(reference) && c_.VersusAverageLap;
}

// A lap's point settles once its reference is known for good: the lap leader's lap once the lap chart
// holds the lap, the average lap's offset once the lap is within them, a chosen car's lap once that
// car has settled it.
qsizetype GapPass::SettleBefore() const {
  if (c_.VersusLapLeader) return LapPositions.size();
  if (c_.VersusAverageLap) return c_.ReferenceLaps.size();
  return ValidSlot(c_.ReferenceSlot) ? FirstRedrawnLap(LastListedLap(view_.at(c_.ReferenceSlot))) : 0;
}

void GapPass::DrawCar(int32_t slot) {
  c_.CarIndex = slot;
  if (!ValidSlot(slot)) return;
  const TCompetitorInfo& car = view_.at(slot);
  ChartSeries& series = ContinueCarSeries(c_, car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, car));
  series.XDateTime = axis_ != HorizontalAxis::Lap;
  const qsizetype last = LastListedLap(car);
  const bool window = Checked("mnuMaxLaps") && graph_.MaxLapsToGraph > 0;
  const qsizetype first = window ? std::max<qsizetype>(last - graph_.MaxLapsToGraph, 1) : 1;
  {
    CarLapWalk walk(c_, car, series, SettleBefore());
    walk.StartAt(first);
    if (measure_again_) MeasureAgain(series, car, walk.Kept());
    if (c_.VersusLapLeader) TakeLapLeaderBefore(car, first, walk.First());
    // The most laps down over the settled laps: kept from refresh to refresh, or counted again over a
    // window of the latest laps, which leaves laps behind.
    QList<int64_t>& lapsDown = walk.Carry(1);
    if (window) {
      CountLapsDown(car, first, walk.First());
    } else {
      c_.MaxLapsDown = std::max(c_.MaxLapsDown, static_cast<int32_t>(lapsDown[0]));
    }
    for (qsizetype lap = walk.First(); lap <= walk.Last(); ++lap) {
      walk.BeginLap(lap);
      DrawLap(series, car, lap);
      if (walk.Settles(lap)) lapsDown[0] = std::max<int64_t>(lapsDown[0], LapsDown(car, lap));
    }
  }
  for (qsizetype lap = last; lap >= first; --lap) {
    if (car.LapTimes.at(lap).LapTime <= 0) continue;
    max_lap_plotted_ = std::max<int32_t>(max_lap_plotted_, static_cast<int32_t>(lap));
    break;
  }
  DrawExtrapolatedLaps(series, car);
  c_.GapMax = std::max(c_.GapMax, series.MaxY());
  c_.GapMin = std::min(c_.GapMin, series.MinY());
  ++c_.SeriesCount;
}

void GapPass::DrawLap(ChartSeries& series, const TCompetitorInfo& car, qsizetype lap) {
  const TLapTimes& times = car.LapTimes.at(lap);
  if (times.LapTime <= 0) return;
  c_.MaxLapsDown = std::max(c_.MaxLapsDown, LapsDown(car, lap));
  c_.PointColor = options_.MarkerColor(times.TrackStatus, times.LapStatus);
  if (options_.TireType) c_.PointColor = TireColor(times.TireType);
  if (c_.VersusLapLeader) {
    if (const std::optional<int32_t> leader = LapLeaderSlot(c_, lap)) c_.ReferenceSlot = *leader;
  }
  AddPoint(series, car, {static_cast<int32_t>(lap), times.ElapsedTime, times.TOD, times.LeaderLap, false});
}

void GapPass::MeasureAgain(ChartSeries& series, const TCompetitorInfo& car, qsizetype kept) const {
  for (qsizetype i = 0; i < kept; ++i) {
    ChartPoint& point = series.Points[i];
    const int32_t lap = point.Row.value_or(0);
    const TLapTimes& times = car.LapTimes.at(lap);
    const std::optional<int64_t> reference =
        ReferenceTime(car, {lap, times.ElapsedTime, times.TOD, times.LeaderLap, false});
    if (reference) point.Y = GapSeconds(options_, times.ElapsedTime - *reference);
  }
}

void GapPass::TakeLapLeaderBefore(const TCompetitorInfo& car, qsizetype first, qsizetype lap) {
  for (qsizetype earlier = lap - 1; earlier >= first; --earlier) {
    if (car.LapTimes.at(earlier).LapTime <= 0) continue;
    if (const std::optional<int32_t> leader = LapLeaderSlot(c_, earlier)) {
      c_.ReferenceSlot = *leader;
      return;
    }
  }
}

void GapPass::CountLapsDown(const TCompetitorInfo& car, qsizetype from, qsizetype to) {
  for (qsizetype lap = from; lap < to; ++lap) c_.MaxLapsDown = std::max(c_.MaxLapsDown, LapsDown(car, lap));
}

void GapPass::DrawExtrapolatedLaps(ChartSeries& series, const TCompetitorInfo& car) {
  const int32_t laps = car.Laps;
  if (graph_.ExtrapolateLaps <= 0 || car.LapTime <= 0 || car.Status != QLatin1String("Active") ||
      !HasLap(car, laps))
    return;
  c_.PointColor = kBrightSeriesColor;
  const TLapTimes& last = car.LapTimes.at(laps);
  for (int32_t lap = laps + 1; lap <= laps + graph_.ExtrapolateLaps; ++lap) {
    if (c_.VersusLapLeader) {
      c_.ReferenceSlot = LapLeaderSlot(c_, lap).value_or(FindCompetitor(LiveSessionInfo.Leader));
    }
    const int64_t ahead = int64_t(lap - laps) * car.RollAvg;
    AddPoint(series, car, {lap, last.ElapsedTime + ahead, last.TOD + ahead, 0, true});
  }
}

std::optional<int64_t> GapPass::ReferenceTime(const TCompetitorInfo& car, const CarTime& time) const {
  const qsizetype offsets = c_.ReferenceLaps.size();
  if (c_.VersusAverageLap && time.Lap < offsets) {
    const qsizetype leaderLap = time.Extrapolated || time.LeaderLap <= time.Lap ? time.Lap : time.LeaderLap;
    // A lap chart shorter than the leader's laps: the last offset known.
    const int64_t offset = c_.ReferenceLaps.at(std::min(leaderLap, offsets - 1));
    return int64_t(c_.AverageLap) * time.Lap + offset;
  }
  if (!ValidSlot(c_.ReferenceSlot)) return std::nullopt;
  const TCompetitorInfo& reference = view_.at(c_.ReferenceSlot);
  if (!time.Extrapolated) {
    if (!HasLap(reference, time.Lap) || reference.LapTimes.at(time.Lap).ElapsedTime <= 0) return std::nullopt;
    return reference.LapTimes.at(time.Lap).ElapsedTime;
  }
  const int32_t referenceLaps = reference.Laps;
  if (!HasLap(reference, referenceLaps) || !HasLap(car, car.Laps)) return std::nullopt;
  const int64_t elapsed = reference.LapTimes.at(referenceLaps).ElapsedTime;
  if (elapsed <= 0) return std::nullopt;
  return elapsed + int64_t(time.Lap - referenceLaps) * reference.RollAvg;
}

void GapPass::AddPoint(ChartSeries& series, const TCompetitorInfo& car, const CarTime& time) {
  const std::optional<int64_t> reference = ReferenceTime(car, time);
  if (!reference) return;
  AppendGapPoint(series, options_, axis_, time.Lap, time.TimeOfDay, time.Elapsed, time.Elapsed - *reference,
                 c_.PointColor);
}

void GapPass::SetBottomAxisRange() {
  ChartAxis& axis = graph_.Chart.BottomAxis;
  if (Checked("mnuMaxLaps") && Checked("mnuVsLap")) {
    axis.SetMaximum(max_lap_plotted_ + (Checked("mnuExtrapolateLaps") ? graph_.ExtrapolateLaps : 0));
    axis.SetMinimum(std::max(max_lap_plotted_ - graph_.MaxLapsToGraph, 0));
  } else if (axis_ != HorizontalAxis::Lap && TimeRangeSet(graph_)) {
    ApplyTimeRange(graph_, axis, axis_, false);
  }
}

}  // namespace

void BuildGapChart(RefreshContext& context) { GapPass(context).Run(); }

}  // namespace tarvik
