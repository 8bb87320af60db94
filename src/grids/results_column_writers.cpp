/*
 * Turns values of one car into the texts of its grid cells, with the session, the options and a
 * lap number from the context deciding the form. An empty string blanks the cell, while an empty
 * optional leaves its text as it was. Some writers put a mark before the value, which the
 * colouring later reads and strips. Gap writers that compare two cars find the other one in the
 * live table through orders that count places from 1. Shared helpers choose the marks, the status
 * texts and the speed units.
 */
#include "grids/results_column_writers.h"

#include "common/time_format.h"
#include "grids/results_formats.h"
#include "grids/results_writer_support.h"
#include "grids/team_car_values.h"
#include "model/class_registry.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

namespace {

// Speeds and the track length are held in miles, so this factor is applied for a metric session
// alone.
constexpr double kKilometresPerMile = 1.609344;
constexpr double kMillisecondsPerHour = 3600000.0;

QString Number(int64_t value) { return QString::number(value); }

// The states that let a gap be shown. With another status text the gap writers can put the status
// itself in the cell. The comparison is exact, including case.
bool IsNormalState(const QString& status) {
  return status == QStringLiteral("Active") || status == QStringLiteral("Finished") ||
         status == QStringLiteral("In Pit") || status == QStringLiteral("Classified");
}

// "*" for a gained place, "-" for a lost one, during one last-lap time after the car's crossing.
QString PositionMark(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  // The car's times are in the session's time units, but the session clock is compared in seconds,
  // so both ends of the window are divided first.
  const double perSecond = TimeUnitsPerSecond(c.Session);
  const double crossed = double(car.ElapsedTime) / perSecond;
  const double lapLater = double(car.ElapsedTime + car.LapTime) / perSecond;
  // Both ends are exclusive. A crossing at 100 s with a 30 s lap shows the mark at 101 s and no
  // longer at 130 s. A lap time of zero leaves no window, and a negative crossing time gives no
  // mark.
  const bool fresh =
      car.ElapsedTime >= 0 && c.Session.ElapsedTime > crossed && c.Session.ElapsedTime < lapLater;
  if (!fresh) return {};
  if (car.Rank < car.PrevRank) return QStringLiteral("*");
  // A previous rank of 0 would otherwise count as better than the present one and mark the car as
  // having lost places. The test for a gain needs no such guard.
  if (car.PrevRank > 0 && car.PrevRank < car.Rank) return QStringLiteral("-");
  return {};
}

// Turns miles per millisecond into mph or km/h. A 2.5 mile lap in 45000 ms gives 2.5 * 3600000 /
// 45000 = 200 mph. Callers also multiply by TimeFactor, taken as at least 1, for sessions with
// finer time units.
double SpeedFactor(const TSessionInfo& session) {
  return kMillisecondsPerHour * (session.Metric ? kKilometresPerMile : 1.0);
}

QString SpeedDifference(double value) { return FormatFixed(value, 15, 3); }

}  // namespace

std::optional<QString> Selected(const ColumnContext& c) {
  return c.Car.Selected ? QStringLiteral("X") : QString();
}

std::optional<QString> Position(const ColumnContext& c) { return PositionMark(c) + Number(c.Car.Rank); }

// The mark compares the present rank with the previous one, just as in Position. A car that went
// from 5 to 3 shows "*5" here and "*3" there.
std::optional<QString> PreviousPosition(const ColumnContext& c) {
  return PositionMark(c) + Number(c.Car.PrevRank);
}

std::optional<QString> BestPosition(const ColumnContext& c) {
  return (c.Car.BestPosition == c.Car.Rank ? QStringLiteral("*") : QString()) + Number(c.Car.BestPosition);
}

// Puts the car's own flag letter before the number once both car and session have reached a
// closing state. "U" counts for the session but not for the car. Car 12 with "K" under a session
// "U" gives "K12", so code that needs the bare number must strip the letter.
std::optional<QString> CarNumber(const ColumnContext& c) {
  const QString carFlag = c.Car.TrackStatus.left(1);
  const QString sessionFlag = c.Session.TrackStatus.left(1);
  const bool finished = (carFlag == u"C" || carFlag == u"K") &&
                        (sessionFlag == u"C" || sessionFlag == u"K" || sessionFlag == u"U");
  return finished ? carFlag + c.Car.Number : c.Car.Number;
}

std::optional<QString> DriverName(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  // The full text is used by option or when the last name holds a slash. Otherwise the name is
  // built from its parts: "Anna" and "Berg" give "A Berg", and a missing part leaves the other one
  // alone.
  if (!car.Driver.isEmpty() && (c.Options.FullName || car.LastName.contains(u'/'))) return car.Driver;
  if (car.FirstName.isEmpty()) return car.LastName.trimmed();
  if (car.LastName.isEmpty()) return car.FirstName.trimmed();
  return (car.FirstName.left(1) + u' ' + car.LastName).trimmed();
}

std::optional<QString> FastLap(const ColumnContext& c) { return Number(c.Car.FastLap); }

std::optional<QString> FastTime(const ColumnContext& c) {
  return IsNoTime(c.Car.FastTime) ? QString() : TimeText(c.Car.FastTime, c);
}

std::optional<QString> BestSpeed(const ColumnContext& c) {
  return ResultsSpeedText(c.Car.BestSpeed, c.Session);
}

std::optional<QString> LastLapTime(const ColumnContext& c) { return TimeText(c.Car.LapTime, c); }

std::optional<QString> Laps(const ColumnContext& c) { return Number(c.Car.Laps); }

std::optional<QString> LastSpeed(const ColumnContext& c) {
  return ResultsSpeedText(c.Car.LastSpeed, c.Session);
}

// The leader's row shows its own last lap and the other rows their difference to it. With a leader
// lap of 60.000 s, a lap of 60.250 s gives 0.250 s, and a faster lap gives a negative value. As
// speed, the other rows take the car's stored Pace instead of a difference worked out here.
std::optional<QString> Pace(const ColumnContext& c) {
  const TCompetitorInfo* leader = LiveLeader();
  if (!leader) return QStringLiteral("-.---");
  const bool isLeader = c.Car.Rank == 1;
  if (c.Options.ShowAsSpeed) {
    return ResultsSpeedText(isLeader ? c.Car.LastSpeed : c.Car.Pace, c.Session);
  }
  return TimeText(isLeader ? c.Car.LapTime : c.Car.LapTime - leader->LapTime, c);
}

std::optional<QString> LastMinusBest(const ColumnContext& c) {
  if (IsNoTime(c.Car.FastTime) || c.Car.LapTime <= 0) return QString();
  return TimeText(c.Car.LapTime - c.Car.FastTime, c);
}

std::optional<QString> GapAhead(const ColumnContext& c) {
  return IsNormalState(c.Car.Status) ? c.Car.TimeBPrec : c.Car.Status;
}

std::optional<QString> ClassGapAhead(const ColumnContext& c) {
  return IsNormalState(c.Car.Status) ? c.Car.CLSGap : c.Car.Status;
}

std::optional<QString> SpeedGapAhead(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (IsRace(c.Session)) return QString();
  if (c.Session.RunType == QStringLiteral("Q") && TrackData.Oval) {
    // Place 1 has no car ahead. Places are used directly as indexes, so an order of size 10 covers
    // places up to 9.
    if (car.QRank < 2 || FastLapOrder.size() <= car.QRank) return QString();
    const TCompetitorInfo* other = LiveCarAt(FastLapOrder, car.QRank - 1);
    if (!other || other->QTime <= 0 || car.QTime <= 0) return QString();
    // Laps per time unit of the car ahead minus those of this car, so a positive result means the
    // car ahead is faster. Four laps of 2.5 miles in 180000 and 181000 ms, with TimeFactor 1, give
    // 200 - 198.895 = 1.105 mph.
    const double perUnit = double(other->QLaps) / other->QTime - double(car.QLaps) / car.QTime;
    return SpeedDifference(c.Session.TrackLength * SpeedFactor(c.Session) *
                           std::max(c.Session.TimeFactor, 1) * perUnit);
  }
  if (car.Rank < 2 || LiveRunningOrder.size() <= car.Rank) return QString();
  const TCompetitorInfo* other = LiveCarAt(LiveRunningOrder, car.Rank - 1);
  if (!other || other->BestSpeed <= 0 || car.BestSpeed <= 0) return QString();
  // Best speeds are already speeds, so they need the unit conversion but neither the track length
  // nor the time scale.
  return SpeedDifference((other->BestSpeed - car.BestSpeed) * (c.Session.Metric ? kKilometresPerMile : 1.0));
}

std::optional<QString> CrossingTimeOfDay(const ColumnContext& c) {
  if (c.Car.ElapsedTime < 0) return QString();
  // The three values share the session's time units and are added before the division. A start at
  // 50400 s, an offset of 0 and a crossing after 600 s give 51000 s, which is 14:10 in the day.
  const int64_t timeOfDay = c.Car.ElapsedTime + c.Session.StartTime + c.Session.ElapsedOffset;
  return FormatSeconds(double(timeOfDay) / TimeUnitsPerSecond(c.Session), true,
                       ResultsTimeDecimals(c.Session));
}

std::optional<QString> CrossingElapsed(const ColumnContext& c) {
  if (c.Car.ElapsedTime < 0) return QString();
  return FormatSeconds(double(c.Car.ElapsedTime) / TimeUnitsPerSecond(c.Session), true,
                       ResultsTimeDecimals(c.Session));
}

std::optional<QString> Points(const ColumnContext& c) { return Number(c.Car.Points); }

std::optional<QString> PreviousBest(const ColumnContext& c) { return TimeText(c.Car.PrevBestTime, c); }

std::optional<QString> LastMinusPreviousBest(const ColumnContext& c) {
  return TimeText(c.Car.LapTime - c.Car.PrevBestTime, c);
}

std::optional<QString> ClassName(const ColumnContext& c) {
  // A class text on the car wins; the class number is looked up when that text is empty.
  return c.Car.Class.isEmpty() ? GetClassName(c.Car.ClassNr) : c.Car.Class;
}

std::optional<QString> GapToLeader(const ColumnContext& c) {
  // The status replaces the gap while a race is in progress. Once the session status changes, a
  // car that dropped out shows its gap again, unlike in ClassGapToLeader, which keeps the status.
  const bool showStatus = IsRace(c.Session) && !IsNormalState(c.Car.Status) &&
                          c.Session.SessionStatus == QStringLiteral("In Progress");
  return showStatus ? c.Car.Status : c.Car.TimeBLeader;
}

std::optional<QString> ClassGapToLeader(const ColumnContext& c) {
  return IsRace(c.Session) && !IsNormalState(c.Car.Status) ? c.Car.Status : c.Car.CLSDiff;
}

std::optional<QString> SpeedGapToLeader(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (IsRace(c.Session)) return QString();
  const double scale = c.Session.TrackLength * SpeedFactor(c.Session) * std::max(c.Session.TimeFactor, 1);
  if (c.Session.RunType == QStringLiteral("Q") && TrackData.Oval) {
    const TCompetitorInfo* other = LiveCarAt(FastLapOrder, 1);
    // Times are divisors and must be positive. Without the lap check, a car with no qualifying
    // laps would show the leader's whole speed as its gap.
    if (!other || other->QTime <= 0 || car.QTime <= 0 || car.QLaps <= 0) return QString();
    return SpeedDifference(scale * (double(other->QLaps) / other->QTime - double(car.QLaps) / car.QTime));
  }
  const TCompetitorInfo* leader = LiveLeader();
  if (!leader || leader->FastTime <= 0 || car.FastTime <= 0) return QString();
  // The reciprocals are laps per time unit. On a 2.5 mile track with TimeFactor 1, laps of 45000
  // and 45500 ms give 200 - 197.802 = 2.198 mph.
  return SpeedDifference(scale * (1.0 / leader->FastTime - 1.0 / car.FastTime));
}

std::optional<QString> Gap2Us(const ColumnContext& c) {
  return TeamCarSlot < 0 ? QString() : FormatGap2Us(c.Car);
}

std::optional<QString> TrackGap2Us(const ColumnContext& c) {
  return TeamCarSlot < 0 ? QString() : FormatTrackGap2Us(c.Car, c.Options.LiveGapOnTrack);
}

std::optional<QString> BehindUs(const ColumnContext& c) {
  return TeamCarSlot < 0 ? QString() : FormatBehindUs(c.Car);
}

std::optional<QString> AheadUs(const ColumnContext& c) {
  return TeamCarSlot < 0 ? QString() : FormatAheadUs(c.Car);
}

std::optional<QString> LapsDown(const ColumnContext& c) {
  if (!IsRace(c.Session) || !LiveLeader()) return QStringLiteral("---");
  // With other classes excluded the count is the one within the car's class, otherwise the one to
  // the overall leader.
  return Number(ExcludeOtherClasses ? c.Car.ClassLapsDown : c.Car.LapsBLeader);
}

std::optional<QString> OverallRank(const ColumnContext& c) {
  const int32_t rank = c.Car.OverallRank;
  return rank >= 1 && rank <= 65534 ? Number(rank) : QString();
}

std::optional<QString> OverallBestTime(const ColumnContext& c) { return TimeText(c.Car.OverallBestTime, c); }

std::optional<QString> Status(const ColumnContext& c) { return c.Car.Status; }

std::optional<QString> StartPosition(const ColumnContext& c) { return Number(c.Car.StartPosition); }

std::optional<QString> LapsLed(const ColumnContext& c) { return Number(c.Car.LapsLed); }

// Returns no value rather than an empty string, which would erase the text already in the cell.
std::optional<QString> KeepText(const ColumnContext&) { return std::nullopt; }

// The star marks a car whose OT_Status is set. With 45 in PushToPass the cell reads "45" when it
// is not set, "*45" when it is, and "*3/45" when OT_Event is 3.
std::optional<QString> PushToPass(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (!car.OT_Status) return Number(car.PushToPass);
  if (car.OT_Event > 0) return QStringLiteral("*%1/%2").arg(car.OT_Event).arg(car.PushToPass);
  return u'*' + Number(car.PushToPass);
}

std::optional<QString> TireType(const ColumnContext& c) { return c.Car.TireType; }

std::optional<QString> QualifyingLap(const ColumnContext& c) {
  const int lap = c.Number;
  const TCompetitorInfo& car = c.Car;
  auto lapText = [&](int64_t time) { return time == 0 ? QStringLiteral("-") : TimeOrSpeed(time, c); };
  // Index 0 takes a place of its own, so a complete record has one entry more than QLaps. With
  // QLaps 2, three entries are enough to use this record, and lap 3 then gives "N/A". A shorter
  // record falls back to the car's ordinary laps.
  if (car.QLapTimes.size() >= c.Session.QLaps + 1) {
    // A qualifying record shorter than the lap asked for has no such lap.
    if (lap >= car.QLapTimes.size()) return QStringLiteral("N/A");
    return lapText(car.QLapTimes[lap].LapTime);
  }
  // Times below 1 end here as "N/A", so the "-" for a zero time can come from the qualifying
  // record alone.
  if (lap >= car.LapTimes.size() || car.LapTimes[lap].LapTime < 1) return QStringLiteral("N/A");
  return lapText(car.LapTimes[lap].LapTime);
}

std::optional<QString> Chassis(const ColumnContext& c) { return c.Car.Chassis; }

std::optional<QString> Aero(const ColumnContext& c) { return c.Car.Aero; }

std::optional<QString> TireSupplier(const ColumnContext& c) { return c.Car.Tires; }

std::optional<QString> BestRollingLap(const ColumnContext& c) {
  const int64_t time = c.Car.RollingLap.LapTime;
  if (time <= 0 || IsNoTime(time)) return QString();
  return TimeOrSpeed(time, c);
}

std::optional<QString> OptimalLap(const ColumnContext& c) {
  const int64_t time = c.Car.OptimalLap.LapTime;
  return IsNoTime(time) ? QString() : TimeText(time, c);
}

std::optional<QString> EntrantPoints(const ColumnContext& c) { return Number(c.Car.EntrantPTS); }

std::optional<QString> EnginePoints(const ColumnContext& c) { return Number(c.Car.EnginePTS); }

std::optional<QString> ChassisPoints(const ColumnContext& c) { return Number(c.Car.ChassisPTS); }

std::optional<QString> PositionsGained(const ColumnContext& c) {
  // Positive for places gained: start 8 and rank 5 give 3, start 3 and rank 5 give -2.
  return Number(c.Car.StartPosition - c.Car.Rank);
}

}  // namespace tarvik::column_writers
