/*
 * Adds comparison lines to a gap chart: a car or the lap leaders shifted by whole laps, or a car
 * shifted by some seconds. Draw reads each entry of VirtualCars and calls the matching line
 * method, which walks the recorded laps, takes a reference time for each point and appends the
 * difference, then may go on with extrapolated laps. Point colour, reference slot and series count
 * live in the shared RefreshContext and change along the way, so the order of steps within a lap
 * matters. The cars' own lines must come first, because their gap extremes and series colours are
 * read here.
 */
#include "graphs/gap_reference_lines.h"

#include <QLatin1String>
#include <algorithm>

#include "common/colours.h"
#include "common/rounding.h"
#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// A point of a reference line: its lap on the axis, the time of day and elapsed time it is placed at,
// and the elapsed time C compared with the reference.
struct LinePoint {
  int32_t Lap = 0;
  int64_t TimeOfDay = 0;
  int64_t PlacedElapsed = 0;
  int64_t Compared = 0;
};

// Made for a single Draw: the competitor view, axis and point options are fixed at construction,
// so the lines of one pass agree on them, while the context and the chart behind c_ and graph_ are
// written to.
class ReferenceLines {
 public:
  explicit ReferenceLines(RefreshContext& context)
      : c_(context),
        graph_(*context.Window),
        view_(*ViewCompetitors),
        axis_(ChosenHorizontalAxis(graph_)),
        options_(graph_) {}

  void Draw();

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  bool ValidSlot(int32_t slot) const { return slot >= 0 && slot < view_.size(); }
  static bool HasLap(const TCompetitorInfo& car, qsizetype lap) {
    return lap >= 0 && lap < car.LapTimes.size();
  }
  static int64_t Elapsed(const TCompetitorInfo& car, qsizetype lap) {
    return car.LapTimes.at(lap).ElapsedTime;
  }
  int32_t LapsDown(const TCompetitorInfo& car) const;
  // Black would vanish on a chart that is black itself, so silver stands in there.
  TColor NeutralColor() const { return graph_.Chart.Look.Color != kBlack ? kBlack : kSilverColor; }
  // A reference line of the car numbered `number`: in the colour of the car's own line, which it
  // follows, when the car is drawn; else in the neutral colour.
  ChartSeries& StartCarLine(const TCompetitorInfo& car, const QString& number, const QString& title);
  // A line in a colour of its own, kept whatever the cars' lines take.
  ChartSeries& StartNeutralLine(const TCompetitorInfo& car, const QString& title);
  void FollowLapLeader(qsizetype lap);
  // The reference time by the average rule (with the offset of `offsetLap`) or, past the offsets or
  // without "vs Average Lap", by the car rule; none when the rule's conditions fail.
  std::optional<int64_t> Reference(qsizetype lap, qsizetype offsetLap, bool extrapolated) const;
  void AddPoint(ChartSeries& series, const LinePoint& point, std::optional<int64_t> reference);
  void CarLapsDown(const QString& number);
  void VirtualCar(const QString& number, const QString& offsetText);
  void LeaderLapsDown(const TCompetitorInfo& leader);
  // Tests LapTime, but the added laps advance by RollAvg. A car whose status is not "Active" gets
  // recorded laps only.
  bool Extrapolates(const TCompetitorInfo& car) const {
    return graph_.ExtrapolateLaps > 0 && car.LapTime > 0 && car.Status == QLatin1String("Active");
  }

  RefreshContext& c_;
  GraphAnalysis& graph_;
  const ArrayOfCompetitors& view_;
  const HorizontalAxis axis_;
  const PointOptions options_;
};

}  // namespace

// Place 1 sits at index 1, so a list shorter than two has no leader. Empty means that no leader is
// recorded; otherwise the answer of FindCompetitor is passed on unchecked and needs a range check
// before it is used as an index.
std::optional<int32_t> LapLeaderSlot(qsizetype lap) {
  if (lap < 0 || lap >= LapPositions.size() || LapPositions.at(lap).size() < 2) return std::nullopt;
  const QString& number = LapPositions.at(lap).at(1).Number;
  if (number.isEmpty()) return std::nullopt;
  return FindCompetitor(number);
}

// Looks up the leaders of all laps on the first call, since the line methods ask again for every
// lap of every line. The list is reused while LapLeadersFound stays set, so a later change to
// LapPositions shows only after that flag is cleared.
std::optional<int32_t> LapLeaderSlot(RefreshContext& context, qsizetype lap) {
  if (!context.LapLeadersFound) {
    context.LapLeaders.clear();
    context.LapLeaders.reserve(LapPositions.size());
    for (qsizetype each = 0; each < LapPositions.size(); ++each)
      context.LapLeaders.append(LapLeaderSlot(each));
    context.LapLeadersFound = true;
  }
  return lap >= 0 && lap < context.LapLeaders.size() ? context.LapLeaders.at(lap) : std::nullopt;
}

namespace {

// The laps a car's lap-down lines reach: the largest gap drawn over the car's average lap, at least the
// most laps any drawn car was down, and never more than the car has run.
int32_t ReferenceLines::LapsDown(const TCompetitorInfo& car) const {
  // Turns chart seconds back into stored time units; GapMin is negated so that a gap ahead counts
  // by its size. With a time factor of 1, extremes of -20 and 95 give 95000, which at an average
  // lap of 30000 makes 3 whole laps.
  const int64_t gap = Round(std::max(c_.GapMax, -c_.GapMin) * 1000 * SessionTimeFactor());
  const int64_t averageLap = car.Laps > 0 ? Round(static_cast<double>(car.ElapsedTime) / car.Laps) : 0;
  const int64_t laps = averageLap > 0 ? gap / averageLap : 0;
  // If the gap gives 3 laps and MaxLapsDown is 5, the result is 5, cut to 4 for a car that has run
  // 4. A car without laps gets no lines.
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(laps, c_.MaxLapsDown), car.Laps));
}

ChartSeries& ReferenceLines::StartCarLine(const TCompetitorInfo& car, const QString& number,
                                          const QString& title) {
  // The position in CarList doubles as the index into Chart.Series, which holds only while the
  // cars' series come first and in list order.
  const qsizetype index = graph_.CarList.indexOf(number);
  if (index < 0 || index >= graph_.Chart.Series.size() || !graph_.Chart.Series.at(index).Color)
    return StartNeutralLine(car, title);
  // Copied before the new series is started, as that may alter the list the colour is read from.
  const TColor colour = *graph_.Chart.Series.at(index).Color;
  ChartSeries& series = StartCarSeries(c_, car, ChartSeriesStyle::Line, title);
  series.Color = colour;
  series.Car = number;
  series.XDateTime = axis_ != HorizontalAxis::Lap;
  return series;
}

ChartSeries& ReferenceLines::StartNeutralLine(const TCompetitorInfo& car, const QString& title) {
  ChartSeries& series = StartCarSeries(c_, car, ChartSeriesStyle::Line, title);
  series.Color = NeutralColor();
  series.Car.clear();
  series.XDateTime = axis_ != HorizontalAxis::Lap;
  return series;
}

// Must run before Reference is asked about the lap. Where no leader is recorded the previous
// reference stays, and the one left by the last recorded lap also serves the extrapolated points.
void ReferenceLines::FollowLapLeader(qsizetype lap) {
  if (!c_.VersusLapLeader) return;
  if (const std::optional<int32_t> leader = LapLeaderSlot(c_, lap)) c_.ReferenceSlot = *leader;
}

std::optional<int64_t> ReferenceLines::Reference(qsizetype lap, qsizetype offsetLap,
                                                 bool extrapolated) const {
  // An AverageLap of 30000 at lap 10 with a stored offset of 4000 gives 304000. `offsetLap`
  // selects only the added time; the multiplier is still `lap`.
  if (c_.VersusAverageLap && offsetLap < c_.ReferenceLaps.size()) {
    return int64_t(c_.AverageLap) * lap + c_.ReferenceLaps.at(offsetLap);
  }
  if (!ValidSlot(c_.ReferenceSlot)) return std::nullopt;
  const TCompetitorInfo& reference = view_.at(c_.ReferenceSlot);
  const int32_t last = reference.Laps;
  // Continues from the reference car's last lap at its rolling average: 1500000 at lap 50 with a
  // RollAvg of 30000 gives 1560000 at lap 52. A lap before its last one is reckoned backwards in
  // the same way.
  if (extrapolated) {
    if (!HasLap(reference, last) || Elapsed(reference, last) <= 0) return std::nullopt;
    return Elapsed(reference, last) + int64_t(lap - last) * reference.RollAvg;
  }
  if (!HasLap(reference, lap)) return std::nullopt;
  return Elapsed(reference, lap);
}

// A positive gap means later than the reference. Without a reference the point is left out, not
// drawn as zero.
void ReferenceLines::AddPoint(ChartSeries& series, const LinePoint& point, std::optional<int64_t> reference) {
  if (!reference) return;
  AppendGapPoint(series, options_, axis_, point.Lap, point.TimeOfDay, point.PlacedElapsed,
                 point.Compared - *reference, c_.PointColor);
}

// A car exactly `down` laps behind ends lap L when this car ends lap L + down, so the time of that
// later lap is compared with the reference, while the point is placed at lap L.
void ReferenceLines::CarLapsDown(const QString& number) {
  const int32_t slot = FindCompetitor(number);
  if (!ValidSlot(slot)) return;
  const TCompetitorInfo& car = view_.at(slot);
  if (car.Laps <= 0 || car.ElapsedTime <= 0) return;
  const int32_t laps = LapsDown(car);
  for (int32_t down = 1; down <= laps; ++down) {
    ChartSeries& series =
        StartCarLine(car, number, number + u'-' + QString::number(down) + QStringLiteral(" Lap"));
    // Keeps lap + down inside LapTimes: with 41 entries, laps 0 to 40, and 2 laps down, the last
    // lap is 38.
    const qsizetype last = std::min<qsizetype>(car.Laps, car.LapTimes.size() - 1 - down);
    for (qsizetype lap = 1; lap <= last; ++lap) {
      c_.PointColor = kSeriesColor;
      const TLapTimes& times = car.LapTimes.at(lap);
      if (times.LapTime <= 0) continue;
      FollowLapLeader(lap);
      const int64_t compared = Elapsed(car, lap + down);
      if (compared <= 0) continue;
      // Checked after FollowLapLeader, which may just have changed the slot. The average rule
      // needs no reference car, so it passes without this.
      const bool referenceEnded = ValidSlot(c_.ReferenceSlot) &&
                                  HasLap(view_.at(c_.ReferenceSlot), view_.at(c_.ReferenceSlot).Laps) &&
                                  Elapsed(view_.at(c_.ReferenceSlot), view_.at(c_.ReferenceSlot).Laps) > 0;
      const bool averageRule = c_.VersusAverageLap && lap + down < c_.ReferenceLaps.size();
      if (!averageRule && !referenceEnded) continue;
      AddPoint(series, {static_cast<int32_t>(lap), times.TOD, times.ElapsedTime, compared},
               Reference(lap, lap + down, false));
    }
    if (Extrapolates(car) && HasLap(car, car.Laps)) {
      c_.PointColor = kBrightSeriesColor;
      const int32_t n = car.Laps;
      const TLapTimes& end = car.LapTimes.at(n);
      // Begins at n itself, because the recorded points stop short of it by the laps down. With n
      // = 40, a RollAvg of 30000 and 2 laps down, lap 40 lies 60000 after the car's last crossing
      // and lap 41 lies 90000 after it.
      for (int32_t lap = n; lap <= n + graph_.ExtrapolateLaps; ++lap) {
        const int64_t ahead = int64_t(lap + down - n) * car.RollAvg;
        AddPoint(series, {lap, end.TOD + ahead, end.ElapsedTime + ahead, end.ElapsedTime + ahead},
                 Reference(lap, lap, true));
      }
    }
    ++c_.SeriesCount;
  }
}

// Shifts only the compared time and keeps the car's own place on the axis, so the line runs at a
// constant distance from the car's own gap; a negative offset puts it ahead.
void ReferenceLines::VirtualCar(const QString& number, const QString& offsetText) {
  c_.PointColor = kSeriesColor;
  const int32_t slot = FindCompetitor(number);
  if (!ValidSlot(slot)) return;
  const TCompetitorInfo& car = view_.at(slot);
  const double seconds = TryStrToFloatLocale(offsetText.trimmed()).value_or(0);
  // "2.5" becomes 2500 at a time factor of 1; empty or unreadable text counts as 0. This
  // overwrites whatever CautionBase held in the context.
  c_.CautionBase = static_cast<int32_t>(Round(seconds * 1000 * SessionTimeFactor()));
  const int64_t offset = c_.CautionBase;
  ChartSeries& series = StartCarLine(car, number, number + u'-' + offsetText + u's');
  const qsizetype last = std::min<qsizetype>(car.Laps, car.LapTimes.size() - 1);
  for (qsizetype lap = 1; lap <= last; ++lap) {
    const TLapTimes& times = car.LapTimes.at(lap);
    if (times.LapTime <= 0) continue;
    FollowLapLeader(lap);
    AddPoint(series, {static_cast<int32_t>(lap), times.TOD, times.ElapsedTime, times.ElapsedTime + offset},
             Reference(lap, lap, false));
  }
  if (Extrapolates(car) && HasLap(car, car.Laps)) {
    c_.PointColor = kBrightSeriesColor;
    const int32_t n = car.Laps;
    const TLapTimes& end = car.LapTimes.at(n);
    // Starts after n, since the recorded loop already covers lap n.
    for (int32_t lap = n + 1; lap <= n + graph_.ExtrapolateLaps; ++lap) {
      const int64_t ahead = int64_t(lap - n) * car.RollAvg;
      AddPoint(series, {lap, end.TOD + ahead, end.ElapsedTime + ahead, end.ElapsedTime + ahead + offset},
               Reference(lap, lap, true));
    }
  }
  ++c_.SeriesCount;
}

// The car followed can change from lap to lap: each point uses whoever led lap + down, taking that
// car's times at both laps, so the line joins pieces of several cars' races.
void ReferenceLines::LeaderLapsDown(const TCompetitorInfo& leader) {
  if (leader.ElapsedTime <= 0) return;
  const int32_t laps = LapsDown(leader);
  const bool lapStatus = graph_.Options.Visible(QStringLiteral("mnuLapStatus")) && Checked("mnuLapStatus");
  for (int32_t down = 1; down <= laps; ++down) {
    ChartSeries& series = StartNeutralLine(leader, QString::number(down) + QStringLiteral("-Lap"));
    const TCompetitorInfo* lineCar = &leader;
    for (qsizetype lap = 1; lap <= leader.Laps - down; ++lap) {
      const std::optional<int32_t> slot = LapLeaderSlot(c_, lap + down);
      lineCar = slot && ValidSlot(*slot) ? &view_.at(*slot) : nullptr;
      if (!lineCar || !HasLap(*lineCar, lap) || lineCar->LapTimes.at(lap).LapTime <= 0) continue;
      const bool yellow = lap < LapPositions.size() && LapPositions.at(lap).size() > 1 &&
                          LapPositions.at(lap).at(1).TrackStatus.startsWith(u'Y');
      // Black marks a lap whose first-placed car has a track status starting with Y, and only
      // while the lap status option is both visible and checked.
      c_.PointColor = lapStatus && yellow ? kBlack : kSeriesColor;
      FollowLapLeader(lap);
      if (!HasLap(*lineCar, lap + down)) continue;
      const TLapTimes& times = lineCar->LapTimes.at(lap);
      AddPoint(series,
               {static_cast<int32_t>(lap), times.TOD, times.ElapsedTime, Elapsed(*lineCar, lap + down)},
               Reference(lap, lap, false));
    }
    // The loop leaves the leader of the last lap it looked at, or null if that lap had no usable
    // one; the current leader then carries the extrapolation.
    if (!lineCar) lineCar = &leader;
    if (Extrapolates(*lineCar) && HasLap(*lineCar, lineCar->Laps)) {
      c_.PointColor = kBrightSeriesColor;
      const int32_t n = lineCar->Laps;
      const TLapTimes& end = lineCar->LapTimes.at(n);
      for (int32_t lap = n + 1; lap <= n + graph_.ExtrapolateLaps; ++lap) {
        const int64_t ahead = int64_t(lap + down - n) * lineCar->RollAvg;
        AddPoint(series, {lap, end.TOD + ahead, end.ElapsedTime + ahead, end.ElapsedTime + ahead},
                 Reference(lap, lap, true));
      }
    }
    ++c_.SeriesCount;
  }
}

void ReferenceLines::Draw() {
  if (graph_.VirtualCars.isEmpty() || ViewRunningOrder->size() < 2) return;
  const int32_t leaderSlot = ViewRunningOrder->at(1).Slot;
  if (!ValidSlot(leaderSlot) || view_.at(leaderSlot).Laps < 1) return;
  for (const QString& entry : graph_.VirtualCars) {
    // A mark at position 0 has no car number before it, which keeps the bare "L" out of
    // CarLapsDown.
    const qsizetype lapMark = entry.indexOf(u'L');
    if (lapMark > 0) CarLapsDown(entry.left(lapMark).trimmed());
    const qsizetype shift = entry.indexOf(u'G');
    if (shift >= 0) VirtualCar(entry.left(shift).trimmed(), entry.mid(shift + 1));
    if (entry == QLatin1String("L")) LeaderLapsDown(view_.at(leaderSlot));
  }
}

}  // namespace

void DrawReferenceLines(RefreshContext& context) { ReferenceLines(context).Draw(); }

}  // namespace tarvik
