#pragma once
// What a graph window's chart keeps of its last build so that the refresh after a drain draws only
// what came since: the settings the chart was built under and, per car slot, the lap its series was
// drawn to. A refresh under other settings, in another session or after a car's laps were replaced
// draws the series whole again. The last laps drawn are drawn again each time, as a completed lap can
// still change while the next begins (its pit status, its last crossings).
#include <QList>
#include <QString>
#include <cstdint>
#include <limits>

#include "graphs/chart_model.h"
#include "model/competitor_records.h"

namespace tarvik {

struct GraphAnalysis;
struct RefreshContext;

// Everything a chart's points depend on besides the race itself: the checked items and their
// captions, the car list, the values the prompts asked for and the session's units.
QString ChartBuildKey(const GraphAnalysis& graph);

// How far one car's series was drawn.
struct CarDrawProgress {
  QString Number;            // the car drawn; another car in the slot draws whole
  int SeriesIndex = -1;      // the series drawn into
  qsizetype NextLap = 1;     // the first lap the next refresh draws
  qsizetype KeptPoints = 0;  // the series' points before NextLap
  qsizetype CheckLap = 0;    // the last lap drawn and its elapsed time, to notice replaced laps
  int64_t CheckElapsed = 0;
  QList<int64_t> Carry;  // a builder's running values over the laps before NextLap
};

class ChartProgress {
 public:
  // True when the chart was last built under `key` and may be continued; otherwise every car's
  // progress is forgotten and the key kept for the next refresh.
  bool Continue(const QString& key);
  // Forgets everything: the next refresh draws whole (after a failed build, a new chart).
  void Forget();
  // True when a builder's own layout of the points (the laps per column of a thinned series, the
  // reference car) is the one the chart was drawn with; the new layout is kept.
  bool SameLayout(qsizetype layout);
  // True when the values every drawn point was measured against (an average lap and its caution
  // offsets) are those of the last refresh; the new values are kept.
  bool SameReference(const QList<int64_t>& values);

  CarDrawProgress& ForSlot(int slot);

 private:
  QString key_;
  qsizetype layout_ = 0;
  QList<int64_t> reference_;
  QList<CarDrawProgress> cars_;  // by slot
};

// Number of the last laps drawn again at each refresh.
constexpr qsizetype kRedrawnLaps = 2;
// No limit of a builder's own on the laps that settle.
constexpr qsizetype kEveryLapSettles = std::numeric_limits<qsizetype>::max();

// The first lap a refresh draws again when the car's last lap is `last`.
qsizetype FirstRedrawnLap(qsizetype last);

// One car's laps walked into its series: on a continued refresh from the first lap not yet settled,
// with the series' points of later laps removed; otherwise from lap 1 with the series emptied. A builder
// whose points of a lap can still change after the lap's last redraw (a reference car not yet through
// that lap) settles no lap from `settleBefore` on.
class CarLapWalk {
 public:
  CarLapWalk(RefreshContext& context, const TCompetitorInfo& car, ChartSeries& series,
             qsizetype settleBefore = kEveryLapSettles);
  CarLapWalk(const CarLapWalk&) = delete;
  CarLapWalk& operator=(const CarLapWalk&) = delete;
  ~CarLapWalk();

  qsizetype First() const { return first_; }
  qsizetype Last() const { return last_; }
  // The number of points kept from the last refresh, at the series' start.
  qsizetype Kept() const { return kept_points_; }
  // Walks from `lap` at the earliest: kept points of earlier laps (their Row) are dropped, for a chart
  // of a car's latest laps.
  void StartAt(qsizetype lap);
  // Called before each lap's points are added, from First() to Last() in order.
  void BeginLap(qsizetype lap);
  // True for a lap that the next refresh does not draw again: its running values go into Carry.
  bool Settles(qsizetype lap) const { return lap < next_lap_; }
  // The builder's running values over the laps before First(), `size` zeros on a whole draw.
  QList<int64_t>& Carry(qsizetype size);

 private:
  const TCompetitorInfo& car_;
  ChartSeries& series_;
  CarDrawProgress& progress_;
  qsizetype first_ = 1;
  qsizetype last_ = 0;
  qsizetype next_lap_ = 1;
  qsizetype kept_points_ = 0;
};

// Walks a car's laps into its series: `drawLap(lap)` appends that lap's points.
template <typename DrawLap>
void DrawCarLaps(RefreshContext& context, const TCompetitorInfo& car, ChartSeries& series, DrawLap drawLap,
                 qsizetype settleBefore = kEveryLapSettles) {
  CarLapWalk walk(context, car, series, settleBefore);
  for (qsizetype lap = walk.First(); lap <= walk.Last(); ++lap) {
    walk.BeginLap(lap);
    drawLap(lap);
  }
}

// One car's laps walked newest first into a series that lists the newest lap first, down to `oldest`
// (a chart of a car's latest laps). On a continued refresh the points of settled laps stay at the
// series' end, less those of laps before `oldest` (by their Row), and only the laps since are walked:
// their points, appended in the walk, are moved before the kept ones at the end. Otherwise the series
// is emptied and every lap walked.
class NewestFirstLapWalk {
 public:
  NewestFirstLapWalk(RefreshContext& context, const TCompetitorInfo& car, ChartSeries& series,
                     qsizetype oldest);
  NewestFirstLapWalk(const NewestFirstLapWalk&) = delete;
  NewestFirstLapWalk& operator=(const NewestFirstLapWalk&) = delete;
  ~NewestFirstLapWalk();

  qsizetype Newest() const { return last_; }
  qsizetype Oldest() const { return stop_; }

 private:
  const TCompetitorInfo& car_;
  ChartSeries& series_;
  CarDrawProgress& progress_;
  qsizetype last_ = 0;
  qsizetype next_lap_ = 1;
  qsizetype stop_ = 1;
  qsizetype kept_points_ = 0;
};

template <typename DrawLap>
void DrawCarLapsNewestFirst(RefreshContext& context, const TCompetitorInfo& car, ChartSeries& series,
                            qsizetype oldest, DrawLap drawLap) {
  NewestFirstLapWalk walk(context, car, series, oldest);
  for (qsizetype lap = walk.Newest(); lap >= walk.Oldest(); --lap) drawLap(lap);
}

}  // namespace tarvik
