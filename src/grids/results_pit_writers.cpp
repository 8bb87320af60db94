/*
 * Fills the pit and stint cells: stops, laps and time since a stop, green laps, stop durations and
 * the time left in the current lap. Green laps are judged by the leader's flags in the lap chart
 * where it has data, or by the car's own lap flags. Session elapsed times are in seconds while the
 * car's times are in time units, so the writers convert one side before subtracting. The writers
 * read shared live globals besides the context they are given, and one of them corrects the global
 * LapFactor.
 */
#include "grids/results_pit_writers.h"

#include <cmath>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "grids/results_formats.h"
#include "grids/results_writer_support.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

namespace {

constexpr double kKilometresPerMile = 1.609344;
// Three hours of driving in one stint: beyond it "STINT" shows "*", within the last 5% "/".
constexpr double kDriveTimeLimitSeconds = 10800;

QString Number(int64_t value) { return QString::number(value); }

// Only the first character of the flag is compared; an empty flag matches nothing.
bool FlagStarts(const QString& flag, QStringView letters) {
  return !flag.isEmpty() && letters.contains(flag.front());
}

// Laps outside the list simply fail the test, which lets callers ask for lap j - 1 without
// checking it.
bool LapFlagStarts(const TCompetitorInfo& car, int64_t lap, QStringView letters) {
  return lap >= 0 && lap < car.LapTimes.size() && FlagStarts(car.LapTimes[lap].TrackStatus, letters);
}

// The flag of the leader (position 1) on a lap of the lap chart; empty when there is none.
QString LeaderFlag(int lap) {
  if (lap < 0 || lap >= LapPositions.size() || LapPositions[lap].size() < 2) return {};
  return LapPositions[lap][1].TrackStatus;
}

// Lap j was green by the lap chart of the leader; nothing when the chart has no data for it.
std::optional<bool> GreenByLeader(const TCompetitorInfo& car, int64_t j) {
  if (j < 0 || j >= car.LapTimes.size()) return std::nullopt;
  const int leaderLap = car.LapTimes[j].LeaderLap;
  if (leaderLap <= 0 || leaderLap >= LapPositions.size() || LapPositions[leaderLap].size() <= 1)
    return std::nullopt;
  // Both ends of the leader's lap must fit: for leader lap 20, the flag on 19 must start with G or
  // U and the flag on 20 with G or K. If the chart lacks lap 19 its flag is empty and the answer
  // is not green, so the car's own laps are not consulted.
  return FlagStarts(LeaderFlag(leaderLap - 1), u"GU") && FlagStarts(LeaderFlag(leaderLap), u"GK");
}

// Green laps from `first` to `last`; where the lap chart has no data the car's own laps decide.
int CountGreenLaps(const TCompetitorInfo& car, int64_t first, int64_t last, bool ownLapAlsoGreen) {
  int count = 0;
  for (int64_t j = first; j <= last; ++j) {
    if (const std::optional<bool> green = GreenByLeader(car, j)) {
      count += *green ? 1 : 0;
    } else if (j >= 0 && j < car.LapTimes.size()) {
      // The fallback needs a green flag on the lap before; the lap's own flag matters only when
      // the caller asks for it.
      const bool before = LapFlagStarts(car, j - 1, u"G");
      count += before && (!ownLapAlsoGreen || LapFlagStarts(car, j, u"G")) ? 1 : 0;
    }
  }
  return count;
}

// Laps j in the range where the car's laps j - 1 and j were both green.
int CountOwnGreenLaps(const TCompetitorInfo& car, int64_t first, int64_t last) {
  int count = 0;
  // Starting at 1 at the earliest leaves a lap before each one. Flags G G Y G G on laps 0 to 4
  // count 2: laps 1 and 4.
  for (int64_t j = std::max<int64_t>(first, 1); j <= last; ++j) {
    count += LapFlagStarts(car, j, u"G") && LapFlagStarts(car, j - 1, u"G") ? 1 : 0;
  }
  return count;
}

// Both end laps count, so 11 to 20 is 10. An EndLap of 0 with StartLap 11 gives -10, so callers
// must test EndLap or take a maximum with a value that is not negative.
int StintLength(const TStint& stint) { return stint.EndLap - stint.StartLap + 1; }

double LiveUnitsPerSecond() { return TimeUnitsPerSecond(LiveSessionInfo); }

// The lap time the remaining time of the lap is counted from; 0 when there is none.
int64_t RemainingReferenceTime(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const int mode = c.Options.LapTimeRemainingMode;
  // Modes 0 to 2 use the car itself and 3 to 5 the leader; the remainder by 3 then picks average,
  // best or last lap. Mode 5 is thus the leader's last lap. Without a leader the choice stays 0
  // and the fallbacks below apply.
  const TCompetitorInfo* source = mode >= 3 ? LiveLeader() : &car;
  const bool caution = FlagStarts(c.Session.TrackStatus, u"YU");
  int64_t chosen = 0;
  if (source) {
    switch (mode % 3) {
      case 0:
        chosen = caution ? source->ReferenceLap.LapTime : source->RollAvg;
        break;
      case 1:
        chosen = source->FastTime;
        break;
      default:
        chosen = source->LapTime;
        break;
    }
  }
  if (chosen > 0) return chosen;
  // Under caution the section averages come before the general reference lap, which may be the
  // last resort in either case.
  if (caution && SectionAverages.LapTime > 0) return SectionAverages.LapTime;
  return ReferenceLap.LapTime > 0 ? ReferenceLap.LapTime : 0;
}

}  // namespace

std::optional<QString> PitStops(const ColumnContext& c) { return Number(c.Car.PitStops); }

std::optional<QString> LastPitLap(const ColumnContext& c) { return Number(c.Car.LastPitLap); }

std::optional<QString> TireChangeLap(const ColumnContext& c) { return Number(c.Car.TireChangeLap); }

std::optional<QString> LapsSincePit(const ColumnContext& c) {
  return Number(std::max<int64_t>(c.Car.Laps - c.Car.LastPitLap, 0));
}

std::optional<QString> LongestRun(const ColumnContext& c) {
  if (c.Car.Stints.isEmpty()) return QString();
  // The run since the last stop competes with the listed stints. Its floor of 0 also keeps a
  // negative length of an unfinished stint from winning.
  int64_t longest = std::max<int64_t>(c.Car.Laps - c.Car.LastPitLap, 0);
  for (const TStint& stint : c.Car.Stints) longest = std::max<int64_t>(longest, StintLength(stint));
  return Number(longest);
}

// Counts green laps per stint, not unbroken green runs: laps before and after a caution within one
// stint add up.
std::optional<QString> LongestGreenRun(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (car.Stints.isEmpty()) return QString();
  int longest = CountOwnGreenLaps(car, car.LastPitLap, car.CurrentLap);
  for (const TStint& stint : car.Stints)
    longest = std::max(longest, CountOwnGreenLaps(car, stint.StartLap, stint.EndLap));
  return Number(longest);
}

std::optional<QString> LastStintLaps(const ColumnContext& c) {
  const QList<TStint>& stints = c.Car.Stints;
  if (stints.isEmpty()) return QString();
  // An unfinished last stint has no length yet, so the stint before it is shown instead.
  if (stints.last().EndLap > 0) return Number(StintLength(stints.last()));
  if (stints.size() >= 2 && stints[stints.size() - 2].EndLap > 0)
    return Number(StintLength(stints[stints.size() - 2]));
  return QString();
}

std::optional<QString> DistanceSincePit(const ColumnContext& c) {
  double distance = double(c.Car.Laps - c.Car.LastPitLap) * c.Session.TrackLength;
  if (c.Session.Metric) distance *= kKilometresPerMile;
  return FormatFixed(distance, 15, std::min(ResultsDigits, 3));
}

std::optional<QString> OutingLaps(const ColumnContext& c) {
  // Guards the division below. The correction is written to the global, so later readers of
  // LapFactor see 1 as well.
  if (LapFactor <= 0) LapFactor = 1;
  // One bar stands for LapFactor laps, rounded down: 17 laps with a factor of 5 give "|||".
  const int64_t marks = (c.Car.Laps - c.Car.LastPitLap) / LapFactor;
  return marks > 0 ? QString(qsizetype(marks), u'|') : QString();
}

std::optional<QString> GreenLapsSincePit(const ColumnContext& c) {
  return Number(CountGreenLaps(c.Car, c.Car.LastPitLap + 1, c.Car.Laps, true));
}

std::optional<QString> GreenLapsOnTires(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const QString count = Number(CountGreenLaps(car, int64_t(car.TireChangeLap) + 1, car.Laps, false));
  // Brackets mark a count whose tyre change is not known. TireChangeLap 0 with LastPitLap 30 is
  // bracketed; both at 0 is not, as the car is then still on its first run.
  const bool changeKnown = car.TireChangeLap == car.LastPitLap || car.TireChangeLap > 0;
  return changeKnown ? count : u'(' + count + u')';
}

std::optional<QString> TimeSinceStintStart(const ColumnContext& c) {
  const double seconds = LiveSessionInfo.ElapsedTime - c.Car.StintStartTime / LiveUnitsPerSecond();
  return FormatSeconds(seconds, true, 0);
}

std::optional<QString> StintTime(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (car.ElapsedTime <= 0) return QString();
  const double seconds = c.Session.ElapsedTime - car.StintStartTime / TimeUnitsPerSecond(c.Session);
  // Rounding to whole seconds first makes the decimals zero, so cutting ".000" loses nothing.
  QString text = FormatSeconds(double(Round(seconds)), true, 3);
  if (const qsizetype at = text.indexOf(QStringLiteral(".000")); at >= 0) text.remove(at, 4);
  const double now = c.Session.ElapsedTime * TimeUnitsPerSecond(c.Session);
  // The marks appear only while the car's last recorded time is less than four of its lap times
  // old: 360 seconds for a 90 second lap.
  const bool onTrack = 4.0 * car.LapTime > now - double(car.ElapsedTime);
  if (onTrack && seconds > kDriveTimeLimitSeconds) return u'*' + text;
  // The warning starts above 0.95 * 10800 = 10260 seconds. The full limit is tested first, since a
  // longer stint passes both tests.
  if (onTrack && seconds > 0.95 * kDriveTimeLimitSeconds) return u'/' + text;
  return text;
}

std::optional<QString> ThisPitStop(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (car.PitStopTimes.isEmpty()) return QStringLiteral("-.---");
  const TSectionTimes& stop = car.PitStopTimes.last();
  if (car.Status == QStringLiteral("In Pit") && stop.StartElapsed > 0) {
    // TOD and StartDateTime are differences in days, hence the 86400. If either is not set,
    // elapsed session time serves instead.
    const double seconds = LiveSessionInfo.TOD > 0 && stop.StartDateTime > 0
                               ? (LiveSessionInfo.TOD - stop.StartDateTime) * 86400.0
                               : LiveSessionInfo.ElapsedTime - stop.StartElapsed / LiveUnitsPerSecond();
    // The minimum is in time units and is converted here, because `seconds` is not. A stop in
    // progress gets one leading dash while below it; a finished short stop gets a dash on both
    // sides.
    const bool short_ = MinimumRequiredPitTime > 0 && MinimumRequiredPitTime / LiveUnitsPerSecond() > seconds;
    const QString time = ShowMinutes ? FormatSeconds(seconds, true, 0) : FormatFixed(seconds, 15, 0);
    return (short_ ? QStringLiteral("-") : QString()) + time;
  }
  const QString time =
      FormatSeconds(stop.SectionTime / TimeUnitsPerSecond(c.Session), true, ResultsTimeDecimals(c.Session));
  if (MinimumRequiredPitTime > 0 && stop.SectionTime < MinimumRequiredPitTime) return u'-' + time + u'-';
  return time;
}

std::optional<QString> LastPitStop(const ColumnContext& c) {
  const QList<TSectionTimes>& stops = c.Car.PitStopTimes;
  // The last entry belongs to ThisPitStop, so this column needs a second one before it.
  if (stops.size() < 2) return QStringLiteral("-.---");
  return TimeText(stops[stops.size() - 2].SectionTime, c);
}

std::optional<QString> LapTimeRemaining(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const bool inPit = car.Status == QStringLiteral("In Pit");
  if (!IsActive(car) && !inPit) return QString();
  const int64_t reference = RemainingReferenceTime(c);
  if (reference <= 0) return QString();
  const int64_t now = Round(c.Session.ElapsedTime * TimeUnitsPerSecond(c.Session));
  // Expected finish of the lap minus now: a crossing at 600000 with a reference of 50000 gives
  // 4000 units left at 646000.
  const int64_t remaining = car.ElapsedTime + reference - now;
  const QString text = FormatSeconds(remaining / TimeUnitsPerSecond(c.Session), true, 0) +
                       (inPit ? QStringLiteral("P") : QString());
  const double threshold = c.Options.LapTimeRemainingThreshold;
  // Overdue is tested first because a negative rest would also pass the closeness test.
  if (remaining < 0) return QStringLiteral("**") + text;
  // A threshold below 1 is a share of the rolling average, otherwise a number of time units. At
  // 0.1 and an average of 50000, a rest below 5000 gets the star.
  const bool close = threshold < 1 ? car.RollAvg * threshold > remaining : threshold > remaining;
  return close ? u'*' + text : text;
}

}  // namespace tarvik::column_writers
