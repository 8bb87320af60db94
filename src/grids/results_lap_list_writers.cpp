/*
 * Fills cells from a car's lap data: its time-sorted laps, its laps by number, its stints and some
 * ready-made values. The ranked columns locate the car's best lap in the sorted list and count on
 * from there, while the columns for one kind of lap scan the laps by number with a test. Lookups
 * that find nothing hand on 0 or an empty string; an empty string clears the cell, where returning
 * no value would leave its old text.
 */
#include "grids/results_lap_list_writers.h"

#include <functional>

#include "grids/results_formats.h"
#include "grids/results_writer_support.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

namespace {

// Laps without a time carry this in the sorted lap list and sort last.
constexpr int64_t kNoLapTime = 3599999;

QString Number(int64_t value) { return QString::number(value); }

// The sorted-lap position of the car's best lap: the first position whose time is not below the
// best time, or the last position.
qsizetype BestLapPosition(const TCompetitorInfo& car) {
  // Entries faster than FastTime are stepped over, so ranks count from the recorded best lap and
  // not from the head of the list. An empty list gives position 0, which SortedLapTime turns into
  // time 0.
  const qsizetype last = car.SortedLaps.size() - 1;
  qsizetype i = 0;
  while (i < last && car.SortedLaps[i].LapTime < car.FastTime) ++i;
  return i;
}

// The final list entry counts as out of range, like positions outside the list: all give 0.
int64_t SortedLapTime(const TCompetitorInfo& car, qsizetype position) {
  const qsizetype last = car.SortedLaps.size() - 1;
  return position >= 0 && position < last ? car.SortedLaps[position].LapTime : 0;
}

// The caller's `size` is an exclusive upper bound and must not exceed the array's size. A rank
// below 1 leaves the cell empty.
std::optional<QString> RankText(const TLapTimesArray& laps, int lap, qsizetype size) {
  if (lap < 0 || lap >= size || laps[lap].Rank < 1) return QString();
  return Number(laps[lap].Rank);
}

// The best lap among the laps that pass the test, from lap 1, as a time text of the live session.
std::optional<QString> BestLapWhere(const ColumnContext& c,
                                    const std::function<bool(const TLapTimes&)>& counts,
                                    bool showPushToPass) {
  const TLapTimesArray& laps = c.Car.LapTimes;
  // The start value doubles as the upper limit, since a lap must be below it to be taken. The
  // strict comparison keeps the earlier of two equal laps.
  int64_t best = HourOfTime(LiveSessionInfo);
  const TLapTimes* found = nullptr;
  for (qsizetype lap = 1; lap < laps.size(); ++lap) {
    const TLapTimes& l = laps[lap];
    if (l.LapTime > 0 && l.LapTime < best && counts(l)) {
      best = l.LapTime;
      found = &l;
    }
  }
  if (!found) return QString();
  QString text = ResultsTimeText(double(best), LiveSessionInfo);
  if (showPushToPass) text += u'(' + Number(found->P2PUsed) + u')';
  return text;
}

// Primary, alternate ("A") and wet ("W") tyre laps.
struct TireCount {
  int Primary = 0;
  int Alternate = 0;
  int Wet = 0;
  // The order of the tests decides mixed texts: one with both letters counts as alternate, one
  // with neither, even an empty one, as primary.
  void Add(const QString& tire, int laps) {
    if (tire.contains(u'A')) {
      Alternate += laps;
    } else if (tire.contains(u'W')) {
      Wet += laps;
    } else {
      Primary += laps;
    }
  }
};

}  // namespace

std::optional<QString> NonTowFastLap(const ColumnContext& c) {
  return c.Car.NTFLap <= 0 ? QStringLiteral("-") : Number(c.Car.NTFLap);
}

std::optional<QString> NonTowFastTime(const ColumnContext& c) { return TimeText(c.Car.NTFTime, c); }

std::optional<QString> NonTowFastSpeed(const ColumnContext& c) {
  return c.Car.NTFTime <= 0 ? QStringLiteral("---.---") : TimeAsSpeedText(c.Car.NTFTime, c.Session);
}

// The lap number decides whether there is a rank to show, so a rank left without a lap still reads
// "-".
std::optional<QString> NonTowRank(const ColumnContext& c) {
  return c.Car.NTFLap <= 0 ? QStringLiteral("-") : Number(c.Car.NTR);
}

std::optional<QString> RollingAverage(const ColumnContext& c) { return TimeOrSpeed(c.Car.RollAvg, c); }

std::optional<QString> SecondBestLap(const ColumnContext& c) {
  return TimeOrSpeed(SortedLapTime(c.Car, BestLapPosition(c.Car) + 1), c);
}

// Number counts from 1: with the best lap at position 0, "3rdFTime" reads position 0 + 3 - 1 = 2.
std::optional<QString> NthBestLap(const ColumnContext& c) {
  return TimeOrSpeed(SortedLapTime(c.Car, BestLapPosition(c.Car) + c.Number - 1), c);
}

std::optional<QString> LapTimeOfLap(const ColumnContext& c) {
  const TLapTimesArray& laps = c.Car.LapTimes;
  const int lap = c.Number;
  return TimeOrSpeed(lap >= 0 && lap < laps.size() - 1 ? laps[lap].LapTime : 0, c);
}

std::optional<QString> RankAtLap(const ColumnContext& c) {
  return RankText(c.Car.LapTimes, c.Number, c.Car.LapTimes.size() - 1);
}

std::optional<QString> QualifyingRankAtLap(const ColumnContext& c) {
  return RankText(c.Car.QLapTimes, c.Number, c.Car.QLapTimes.size());
}

std::optional<QString> BestLapsAverage(const ColumnContext& c) {
  const int wanted = c.Number;
  int taken = 0;
  int64_t sum = 0;
  for (qsizetype i = 0; i < c.Car.SortedLaps.size() && taken < wanted; ++i) {
    const int64_t time = c.Car.SortedLaps[i].LapTime;
    if (time > 0 && time < kNoLapTime) {
      ++taken;
      sum += time;
    }
  }
  // A partial average is not shown: "TOP_5" with four timed laps stays empty. The first test also
  // keeps zero out of the division below.
  if (wanted <= 0 || taken != wanted || sum <= 0) return QString();
  const double average = double(sum) / wanted;
  if (c.Options.ShowAsSpeed)
    return ResultsSpeedText(MilesPerHour(c.Session.TrackLength, average, c.Session), c.Session);
  return ResultsTimeText(average, LiveSessionInfo);
}

// The test excludes only texts with an "A", so wet laps compete here with primary ones.
std::optional<QString> BestLapOnOtherTires(const ColumnContext& c) {
  return BestLapWhere(
      c, [](const TLapTimes& lap) { return !lap.TireType.text().contains(u'A'); }, false);
}

std::optional<QString> BestLapWithPushToPass(const ColumnContext& c) {
  return BestLapWhere(
      c, [](const TLapTimes& lap) { return lap.P2PUsed > 0; }, true);
}

std::optional<QString> BestLapWithoutPushToPass(const ColumnContext& c) {
  return BestLapWhere(
      c, [](const TLapTimes& lap) { return lap.P2PUsed == 0; }, false);
}

std::optional<QString> TireLaps(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  TireCount count;
  for (const TStint& stint : car.Stints) {
    // A finished stint counts both end laps under its own tyre: laps 1 to 10 add 10.
    if (stint.EndLap >= stint.StartLap && stint.EndLap < car.CurrentLap) {
      count.Add(stint.TireType, stint.EndLap - stint.StartLap + 1);
    } else if (stint.StartLap < car.CurrentLap) {
      // A stint still running counts under the car's present tyre and leaves out the current lap:
      // start 11 at current lap 15 adds 4.
      count.Add(car.TireType, car.CurrentLap - stint.StartLap);
    }
  }
  return QStringLiteral("%1/%2/%3").arg(count.Primary).arg(count.Alternate).arg(count.Wet);
}

std::optional<QString> Passes(const ColumnContext& c) { return Number(c.Car.Passes); }

std::optional<QString> LapsToGo(const ColumnContext& c) { return Number(c.Car.LapsToGo); }

std::optional<QString> MaximumLaps(const ColumnContext& c) {
  // With 180 laps done, 25 to go and a race of 200, the sum 205 is cut to 200.
  int64_t laps = int64_t(c.Car.Laps) + c.Car.LapsToGo;
  if (IsRace(LiveSessionInfo) && LiveSessionInfo.TotalLaps > 0)
    laps = std::min<int64_t>(laps, LiveSessionInfo.TotalLaps);
  return Number(laps);
}

std::optional<QString> Marker(const ColumnContext& c) {
  switch (c.Car.Marker) {
    case 0:
      return QString();
    case 4:
      return QStringLiteral("*\u2B9D");
    case 5:
      return QStringLiteral("-\u2B9F");
    default:
      return Number(c.Car.Marker);
  }
}

}  // namespace tarvik::column_writers
