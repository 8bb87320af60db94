/*
 * Turns the qualifying, projection and line-progress values of one car into cell text. Totals and
 * lap times can come out as a time or, under ShowAsSpeed, as a speed worked out by RunSpeed. The
 * two projected-place writers share ProjectedPlace, and ProjectedLap asks HoldsLastLap first
 * whether the lap just finished should still be shown. A writer without a usable value returns an
 * empty text or a placeholder, and the row builder stores that too, so an old value does not stay
 * in the cell.
 */
#include "grids/results_qualifying_writers.h"

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "grids/results_formats.h"
#include "grids/results_writer_support.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

namespace {

QString Number(int64_t value) { return QString::number(value); }

// The speed of `laps` laps of the track driven in `time` time units.
QString RunSpeed(int laps, double time, const ColumnContext& c) {
  return ResultsSpeedText(MilesPerHour(c.Session.TrackLength * laps, time, c.Session), c.Session);
}

// "*" before a projected place better than the present one.
QString PlaceText(int projected, int present) {
  return (projected < present ? QStringLiteral("*") : QString()) + Number(projected);
}

std::optional<QString> ProjectedPlace(const ColumnContext& c, int projected, int present) {
  const TCompetitorInfo& car = c.Car;
  if (!IsActive(car)) {
    return projected > 0 && car.Status == QStringLiteral("In Pit") ? PlaceText(projected, present)
                                                                   : QString();
  }
  const bool ovalQualifying =
      c.Session.RunType == QStringLiteral("Q") &&
      (TrackData.Venue == QStringLiteral("I") || TrackData.Venue == QStringLiteral("O"));
  if (ovalQualifying) {
    if (car.YPosition > 0) return Number(car.YPosition);
    return car.LinePosition > 0 ? Number(car.LinePosition) : QStringLiteral("-");
  }
  if (projected > 0) return PlaceText(projected, present);
  return car.YPosition > 0 ? Number(car.YPosition) : QString();
}

// True while the car's last crossing is less than HoldTime ago: the projection shows the lap just
// completed.
bool HoldsLastLap(const ColumnContext& c) {
  const double now = c.Session.ElapsedTime * 1000.0 * std::max(c.Session.TimeFactor, 1);
  // With HoldTime 5000, a crossing at 500000 is still held when now is 503000, since 505000 is
  // greater, and released at 505000. Without the now > HoldTime test, a car whose ElapsedTime is
  // still 0 would count as held during the first 5000 units.
  return HoldTime > 0 && now > HoldTime && double(c.Car.ElapsedTime) + HoldTime > double(Round(now));
}

// "*" when the projection beats the car's own best, "**" when it beats the leader's best.
QString ProjectionMark(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const int64_t projected = car.ProjectedLapTime;
  const auto beats = [projected](int64_t best, int64_t limit) {
    // A best of 0, or one at or beyond the limit, counts as no best and earns no mark, and neither
    // does equalling a best.
    return best > 0 && best < limit && best > projected;
  };
  QString mark;
  if (beats(car.FastLapData.LapTime, HourOfTime(LiveSessionInfo)) ||
      beats(car.FastTime, HourOfTime(c.Session))) {
    mark = QStringLiteral("*");
  }
  if (const TCompetitorInfo* leader = LiveLeader(); leader && beats(leader->FastTime, 3600000)) {
    mark = QStringLiteral("**");
  }
  return mark;
}

}  // namespace

std::optional<QString> QualifyingLaps(const ColumnContext& c) { return Number(c.Car.QLaps); }
std::optional<QString> QualifyingRank(const ColumnContext& c) { return Number(c.Car.QRank); }
std::optional<QString> QualifyingAttempt(const ColumnContext& c) { return Number(c.Car.QAttempt); }
std::optional<QString> QualifyingDay(const ColumnContext& c) { return Number(c.Car.QDay); }
std::optional<QString> QualifyingStatus(const ColumnContext& c) { return c.Car.QStatus; }

std::optional<QString> QualifyingTotal(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (c.Options.ShowAsSpeed && car.QTime > 0) return RunSpeed(car.QLaps, car.QTime, c);
  return TimeText(car.QTime, c);
}

std::optional<QString> QualifyingSpeed(const ColumnContext& c) {
  if (c.Car.QTime <= 0) return QStringLiteral("N/A");
  return RunSpeed(c.Car.QLaps, c.Car.QTime, c);
}

std::optional<QString> QualifyingLapTime(const ColumnContext& c) {
  // The laps are the divisor below, so zero laps must be caught here as well as a missing time.
  if (c.Car.QTime <= 0 || c.Car.QLaps <= 0) return QStringLiteral("N/A");
  return TimeText(double(c.Car.QTime) / c.Car.QLaps, c);
}

std::optional<QString> ProjectedQualifyingTotal(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const int runLaps = c.Session.QLaps;
  if (car.QLaps >= runLaps || car.ProjectedQTotal <= 0) return QString();
  if (c.Options.ShowAsSpeed) return RunSpeed(runLaps, car.ProjectedQTotal, c);
  return FormatFixed(car.ProjectedQTotal / TimeUnitsPerSecond(c.Session), 7, ResultsTimeDecimals(c.Session));
}

std::optional<QString> QualifyingTarget(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const TCompetitorInfo* running = LiveCar(QualifyingCarSlot);
  if (!running || running->QLaps >= car.QLaps || car.QTime <= 0) {
    return c.Options.ShowAsSpeed ? QStringLiteral("-.---") : QStringLiteral("-.----");
  }
  // The time left is spread over the laps left: a total of 160000 over 4 laps against 81000 after
  // 2 gives 79000 / 2 = 39500. The test above keeps the divisor at 1 or more. The result is
  // negative or 0 once the running car has used up the total.
  const int64_t target = (int64_t(car.QTime) - running->QTime) / (car.QLaps - running->QLaps);
  if (!c.Options.ShowAsSpeed) return TimeText(double(target), c);
  return target <= 0 ? QString() : RunSpeed(1, double(target), c);
}

std::optional<QString> ProjectedLap(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  // The hold is tested before the activity check, so a car that goes inactive just after crossing
  // still shows that lap.
  if (HoldsLastLap(c)) {
    if (c.Options.ShowAsSpeed) return car.LapTime <= 0 ? QString() : TimeAsSpeedText(car.LapTime, c.Session);
    return TimeText(car.LapTime, c);
  }
  if (!IsActive(car) || car.ProjectedLapTime <= 0 || car.ProjectedLapTime >= HourOfTime(c.Session)) {
    return QString();
  }
  return ProjectionMark(c) + TimeOrSpeed(car.ProjectedLapTime, c);
}

std::optional<QString> ProjectedPosition(const ColumnContext& c) {
  return ProjectedPlace(c, c.Car.ProjectedPosition, c.Car.Rank);
}

std::optional<QString> ProjectedClassPosition(const ColumnContext& c) {
  return ProjectedPlace(c, c.Car.ProjectedClassPosition, c.Car.ClassPosition);
}

std::optional<QString> LinePositionRank(const ColumnContext& c) {
  const int rank = c.Car.LinePositionRank;
  if (rank <= 0) return QString();
  QString mark;
  // A star means the line rank is better than the present position, a dash that it is worse. Equal
  // ranks, or a car whose Rank is 0, get the bare number.
  if (rank < c.Car.Rank) {
    mark = QStringLiteral("*");
  } else if (c.Car.Rank > 0 && c.Car.Rank < rank) {
    mark = QStringLiteral("-");
  }
  return mark + Number(rank);
}

std::optional<QString> LastLapRank(const ColumnContext& c) {
  return c.Car.LastLapRank <= 0 ? QStringLiteral("-") : Number(c.Car.LastLapRank);
}

}  // namespace tarvik::column_writers
