/*
 * One car record is turned into an array of field values, indexed by ScoreboardField.
 * MakeScoreboardRefreshContext runs once per refresh to pick the reference lap and the qualifying
 * leader, then ScoreboardValuesOf runs for each car with that context. It fills the fields common
 * to all sessions first and the gap and difference fields last, because these depend on the run
 * type and on whether the track is an oval. Besides the car it reads shared model globals such as
 * ViewCompetitors, the order lists and LapPositions, so these must belong to the same refresh and
 * stay unchanged while rows are computed.
 */
#include "scoreboard/scoreboard_row_values.h"

#include <algorithm>
#include <limits>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/text_tokens.h"
#include "grids/team_car_values.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr double kMilesToKilometres = 1.609344;

// Slots such as TeamCarSlot can be unset or out of range, so callers must test for null. The
// pointer refers into ViewCompetitors and is good only while that list is unchanged.
const TCompetitorInfo* CarAt(int64_t slot) {
  if (!ViewCompetitors || slot < 0 || slot >= ViewCompetitors->size()) return nullptr;
  return &ViewCompetitors->at(qsizetype(slot));
}

// Callers treat index 1 as first place, which is why they ask for a size above 1 before reading
// the leader.
const TCompetitorInfo* CarOfOrder(const TArrayOfScoreboard& order, int64_t index) {
  if (index < 0 || index >= order.size()) return nullptr;
  return CarAt(order[qsizetype(index)].Slot);
}

// Values outside the 32-bit range stop at its limits instead of wrapping to the other sign.
int32_t Clamped(int64_t value) {
  return int32_t(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Zero and negative times become the "no time" value 3599999; times from 1 up pass through.
int32_t TimeOrNone(int64_t time) { return time < 1 ? kScoreboardNoTime : Clamped(time); }

double SpeedUnit(const TSessionInfo& session) { return session.Metric ? kMilesToKilometres : 1.0; }

// The average speed of `laps` laps driven in `time` time units.
double AverageSpeed(const TSessionInfo& session, double laps, double time) {
  // 3600000 is the milliseconds in an hour, and TimeFactor is the number of time units in a
  // millisecond, taken as 1 when unset. One lap of a 2.5 mile track in 45000 units gives 200 mph,
  // or about 321.9 km/h when metric. Callers check that time is above zero before dividing by it.
  return session.TrackLength * 3600000.0 * SpeedUnit(session) * std::max(session.TimeFactor, 1) * laps / time;
}

// A time difference in seconds with the session's decimals and the program's decimal separator.
QString TimeDifferenceText(int64_t difference, const TSessionInfo& session) {
  // With a TimeFactor of 10, a difference of 12340 units is 1.234 seconds.
  return FormatFixed(double(difference) / 1000.0 / std::max(session.TimeFactor, 1), 15, session.TimeDigits);
}

QString SpeedDifferenceText(double difference) { return FormatFixed(difference, 15, 3); }

QString NameOf(const TCompetitorInfo& car) {
  // The full Driver text is used when there is no last name or when a slash appears in either name
  // part.
  if (car.LastName.isEmpty() || (car.FirstName + car.LastName).contains('/')) return car.Driver;
  return car.LastName;
}

QString StatusOf(const TCompetitorInfo& car) {
  // The qualifying status shows only while the ordinary status is empty or "IN PIT"; anything else
  // takes precedence.
  if ((car.Status == QLatin1String("IN PIT") || car.Status.isEmpty()) && !car.QStatus.isEmpty()) {
    QString status = car.QStatus;
    const qsizetype round = status.indexOf(QLatin1String("Round 1 / "));
    // Ten is the length of the searched text: "Round 1 / Group 2" becomes "Group 2". Only this
    // copy is shortened; sfQStatus keeps the full text, which the row placement searches for
    // "Round 1".
    if (round >= 0) status.remove(round, 10);
    return status;
  }
  return car.Status;
}

int32_t PointsOf(const TCompetitorInfo& car, bool race) {
  int32_t points = car.Points;
  // In a race the rank indexes PointsTable directly and adds to the points already held; a rank
  // outside the table adds nothing.
  if (race && car.Rank >= 0 && car.Rank < PointsTable.size()) points += PointsTable.at(car.Rank);
  return points;
}

int32_t PitStopTimeFromEnd(const TCompetitorInfo& car, qsizetype back) {
  // A back of 1 is the latest stop and 2 the one before it; a car with fewer stops gives 0.
  if (car.PitStopTimes.size() < back) return 0;
  return car.PitStopTimes[car.PitStopTimes.size() - back].SectionTime;
}

// The car after this one on track; the car leading on track when that car is not running.
const TCompetitorInfo* NextCarOnTrack(const TCompetitorInfo& car) {
  const qsizetype n = car.TrackPosition;
  // The order wraps round: with five cars at indexes 1 to 5 the list has six entries, so car 5 is
  // followed by the car at index 1. A car alone on track is its own next car.
  if (TrackPositionOrder.size() > n + 1) {
    const TCompetitorInfo* next = CarOfOrder(TrackPositionOrder, n + 1);
    if (next && next->Status == QLatin1String("Active")) return next;
    return CarOfOrder(TrackPositionOrder, 1);
  }
  return TrackPositionOrder.size() > 1 ? CarOfOrder(TrackPositionOrder, 1) : nullptr;
}

int32_t GapToNextOf(const TCompetitorInfo& car) {
  if (car.Status != QLatin1String("Active")) return -1;
  const TCompetitorInfo* next = NextCarOnTrack(car);
  // The gap is the one stored in the following car, so GapOnTrack must be current for the whole
  // field before rows are computed. -1 means no gap.
  return next ? next->GapOnTrack : -1;
}

QVariant LapTimeOf(const TLapTimesArray& laps, qsizetype index) {
  // The invalid value for a lap not in the list leaves the row's field as it was.
  if (index < 0 || index >= laps.size()) return {};
  return Clamped(laps[index].LapTime);
}

QVariant MinimumGapOf(const TLapTimesArray& laps, int64_t lap) {
  if (lap < 0 || lap >= laps.size()) return {};
  return laps[qsizetype(lap)].MinimumGap;
}

int32_t QualifyingTarget(const TCompetitorInfo& car) {
  const TCompetitorInfo* attempt = CarAt(QualifyingCarSlot);
  // The equal-laps case is excluded here, which also keeps the divisor below above zero.
  if (!attempt || attempt->QLaps >= car.QLaps) return 0;
  // The average lap the car now qualifying needs to equal this car's total. If this car took
  // 160000 over 4 laps and the other has used 79000 in 2, the target is 81000 / 2 = 40500. Integer
  // division drops any fraction.
  return (car.QTime - attempt->QTime) / (car.QLaps - attempt->QLaps);
}

// Only the first character counts, case-sensitively; an empty flag matches nothing.
bool StartsWithAny(const QString& text, const char* letters) {
  if (text.isEmpty()) return false;
  for (const char* letter = letters; *letter; ++letter) {
    if (text.front() == QLatin1Char(*letter)) return true;
  }
  return false;
}

// The flag of position 1 on a leader lap of the lap chart; empty when that lap has no position 1.
const QString* LeaderFlag(int32_t leaderLap) {
  // Position 1 is at index 1, so a lap needs at least two entries.
  if (leaderLap < 0 || leaderLap >= LapPositions.size() || LapPositions.at(leaderLap).size() < 2)
    return nullptr;
  return &LapPositions.at(leaderLap).at(1).TrackStatus.text();
}

// A lap of the car's list; laps beyond the list are not counted.
bool IsGreenLap(const TCompetitorInfo& car, qsizetype lap) {
  // A lap is judged by the flags at two points, the lap before and the lap itself. When the lap
  // chart has position 1 for the leader lap it alone decides, and a missing previous leader lap
  // means not green. Otherwise both of the car's own laps must start with "G", and lap 0 has no
  // lap before it. A "U" followed by a "K" therefore counts on the chart but not from the car's
  // own laps.
  const int32_t leaderLap = car.LapTimes[lap].LeaderLap;
  if (leaderLap > 0 && leaderLap < LapPositions.size() && LapPositions.at(leaderLap).size() > 1) {
    const QString* before = LeaderFlag(leaderLap - 1);
    const QString* now = LeaderFlag(leaderLap);
    return before && now && StartsWithAny(*before, "GU") && StartsWithAny(*now, "GK");
  }
  return lap > 0 && StartsWithAny(car.LapTimes[lap - 1].TrackStatus, "G") &&
         StartsWithAny(car.LapTimes[lap].TrackStatus, "G");
}

void WriteQualifyingOvalFields(const TCompetitorInfo& car, const TSessionInfo& session,
                               const ScoreboardRefreshContext& context, ScoreboardRowValues& v) {
  const TCompetitorInfo* ahead = car.QRank > 1 ? CarOfOrder(FastLapOrder, car.QRank - 1) : nullptr;
  // The list must reach the car's own rank as well; a shorter list does not cover this car, so
  // there is no car ahead to compare with.
  if (car.QRank > 1 && FastLapOrder.size() <= car.QRank) ahead = nullptr;
  const bool aheadTimed = ahead && ahead->QTime > 0 && car.QTime > 0;
  v[sfGap] = aheadTimed ? TimeDifferenceText(car.QTime - ahead->QTime, session) : QString();
  const TCompetitorInfo* leader = context.LeaderHasQualifying ? CarAt(context.QualifyingLeaderSlot) : nullptr;
  const bool leaderTimed = leader && leader->QTime > 0 && leader->QLaps > 0;
  v[sfDiff] = leaderTimed && car.QTime > 0 ? TimeDifferenceText(car.QTime - leader->QTime, session)
                                           : QStringLiteral("---");
  const TCompetitorInfo* team = CarAt(TeamCarSlot);
  v[sfGap2Us] = team && team->QTime > 0 && car.QTime > 0
                    ? TimeDifferenceText(car.QTime - team->QTime, session)
                    : QString();
  const auto qualifyingSpeed = [&](const TCompetitorInfo& c) {
    return AverageSpeed(session, c.QLaps, c.QTime);
  };
  if (car.QLaps > 0 && car.QTime > 0 && leaderTimed) {
    // Leader minus car, the reverse of the time differences, so a slower car shows a positive
    // figure in both.
    v[sfDiffSPD] = SpeedDifferenceText(qualifyingSpeed(*leader) - qualifyingSpeed(car));
  } else {
    // Without a comparison the car's average lap is not shown either.
    v[sfDiffSPD] = QString();
    // Replaces the average already stored by ScoreboardValuesOf, so this must run after the common
    // fields.
    v[sfAverage] = kScoreboardNoTime;
  }
  v[sfGapSPD] = aheadTimed ? SpeedDifferenceText(qualifyingSpeed(*ahead) - qualifyingSpeed(car)) : QString();
}

void WriteOvalPracticeFields(const TCompetitorInfo& car, const TSessionInfo& session,
                             const ScoreboardRefreshContext& context, ScoreboardRowValues& v) {
  const int64_t reference = context.SpeedReferenceLap.LapTime;
  // The reference lap is turned into a speed first; a positive result means the car's best is
  // slower than it.
  v[sfDiffSPD] = car.BestSpeed > 0 && reference > 0
                     ? SpeedDifferenceText(AverageSpeed(session, 1, double(reference)) - car.BestSpeed)
                     : QString();
  const TCompetitorInfo* ahead = nullptr;
  if (car.Rank > 1 && ViewRunningOrder && ViewRunningOrder->size() > car.Rank) {
    ahead = CarOfOrder(*ViewRunningOrder, car.Rank - 1);
  }
  v[sfGapSPD] = ahead && ahead->BestSpeed > 0 && car.BestSpeed > 0
                    ? SpeedDifferenceText(ahead->BestSpeed - car.BestSpeed)
                    : QString();
}

void WriteSessionTypeFields(const TCompetitorInfo& car, const TSessionInfo& session,
                            const ScoreboardRefreshContext& context, ScoreboardRowValues& v) {
  const bool race = session.RunType == QLatin1String("R");
  const bool oval = TrackData.Oval;
  // Oval qualifying compares total qualifying times, so it returns before the ready-made gap texts
  // are used.
  if (oval && session.RunType == QLatin1String("Q")) {
    WriteQualifyingOvalFields(car, session, context, v);
    return;
  }
  v[sfGap] = car.TimeBPrec;
  v[sfDiff] = car.TimeBLeader;
  const bool teamCar = CarAt(TeamCarSlot) != nullptr;
  // Without a team car this field is left invalid on road courses and in races, so the row keeps
  // its earlier text; oval practice blanks it below.
  if (teamCar) v[sfGap2Us] = FormatGap2Us(car);
  if (oval && !race) {
    if (!teamCar) v[sfGap2Us] = QString();
    WriteOvalPracticeFields(car, session, context, v);
  }
}

}  // namespace

QString ScoreboardCarNumber(const QString& number) { return PadLeft(number, 3, QStringLiteral(" ")); }

int32_t CountGreenLaps(const TCompetitorInfo& car, int64_t first, int64_t last) {
  int32_t green = 0;
  // Both ends are clamped to the list: with 11 laps stored, a last of 12 stops at index 10. A
  // first lap beyond the end gives 0.
  const int64_t end = std::min<int64_t>(last, car.LapTimes.size() - 1);
  for (int64_t lap = std::max<int64_t>(first, 0); lap <= end; ++lap) {
    if (IsGreenLap(car, qsizetype(lap))) ++green;
  }
  return green;
}

ScoreboardRefreshContext MakeScoreboardRefreshContext(const TSessionInfo& session) {
  ScoreboardRefreshContext context;
  const bool haveOrder = ViewRunningOrder && ViewRunningOrder->size() > 1 && CarOfOrder(*ViewRunningOrder, 1);
  if (!haveOrder) {
    // With no usable running order the session's best lap is the reference and the leader slot
    // stays -1.
    context.SpeedReferenceLap = SessionBestLap;
    return context;
  }
  const bool race = session.RunType == QLatin1String("R");
  // The race leader need not hold the fastest lap, so a race takes the car at the head of
  // FastLapOrder; other sessions take the head of the running order.
  const int32_t referenceSlot =
      race && FastLapOrder.size() > 1 ? FastLapOrder.at(1).Slot : ViewRunningOrder->at(1).Slot;
  if (const TCompetitorInfo* reference = CarAt(referenceSlot)) {
    context.SpeedReferenceLap = reference->FastLapData;
    const int64_t lapTime = context.SpeedReferenceLap.LapTime;
    // A fast lap record without a usable time borrows the car's FastTime. Only the context's copy
    // changes, not the car.
    if (lapTime == 0 || lapTime > kScoreboardNoTime) context.SpeedReferenceLap.LapTime = reference->FastTime;
  }
  const TCompetitorInfo* fastest = FastLapOrder.size() > 1 ? CarOfOrder(FastLapOrder, 1) : nullptr;
  if (session.RunType == QLatin1String("Q") && fastest && fastest->QLaps > 0) {
    context.QualifyingLeaderSlot = FastLapOrder.at(1).Slot;
    context.LeaderHasQualifying = true;
  } else {
    // The slot is still filled in, but LeaderHasQualifying stays false, and the oval qualifying
    // fields then ignore it.
    context.QualifyingLeaderSlot = ViewRunningOrder->at(1).Slot;
  }
  return context;
}

ScoreboardRowValues ScoreboardValuesOf(const TCompetitorInfo& c, const TSessionInfo& s,
                                       const ScoreboardRefreshContext& context) {
  // Every entry starts invalid. sfIDX, sfPIC, sfSTINT, sfOverallBT, sfOverallBS and sfSession are
  // not assigned here, so a row keeps what it holds for them.
  ScoreboardRowValues v;
  const bool race = s.RunType == QLatin1String("R");
  const double unit = SpeedUnit(s);
  const int timeFactor = std::max(s.TimeFactor, 1);
  const int64_t sincePit = c.Laps - c.LastPitLap;
  v[sfCK] = c.Selected ? QStringLiteral("X") : QStringLiteral(" ");
  v[sfP] = c.Rank;
  v[sfNr] = ScoreboardCarNumber(c.Number);
  v[sfResultID] = c.TransponderID;
  v[sfQualID] = c.QualID;
  v[sfName] = NameOf(c);
  v[sfFastTime] = TimeOrNone(c.FastTime);
  v[sfFL] = c.FastLap;
  v[sfElapsedTime] = Clamped(c.ElapsedTime);
  v[sfLaps] = c.Laps;
  v[sfLapTime] = TimeOrNone(c.LapTime);
  // Positive when the last lap was slower than the car's best; 0 also stands for no last lap.
  v[sfFLTDelta] = c.LapTime > 0 ? Clamped(c.LapTime - c.FastTime) : 0;
  v[sfPTS] = PointsOf(c, race);
  v[sfPTime] = Clamped(c.PrevBestTime);
  v[sfPTDelta] = c.LapTime > 0 && c.PrevBestTime > 0 ? Clamped(c.LapTime - c.PrevBestTime) : 0;
  v[sfCLASS] = c.Class;
  v[sfStatus] = StatusOf(c);
  // Floored at 0, whereas sfOutingLaps below keeps a negative difference.
  v[sfLSP] = Clamped(std::max<int64_t>(sincePit, 0));
  v[sfPits] = Clamped(c.PitStops);
  v[sfBestSpeed] = c.BestSpeed;
  v[sfLastSpeed] = c.LastSpeed;
  v[sfPace] = c.Pace;
  v[sfMake] = c.Make;
  v[sfSponsor] = c.Sponsor;
  v[sfAverage] = TimeOrNone(c.AverageLapTime);
  v[sfOR] = c.OverallRank < 1 ? kScoreboardNoRank : c.OverallRank;
  v[sfLapsDown] = race ? c.LapsBLeader : 0;
  v[sfBestTime] = Clamped(c.OverallBestTime);
  v[sfSt] = Clamped(c.StartPosition);
  v[sfLed] = Clamped(c.LapsLed);
  v[sfLPit] = Clamped(c.LastPitLap);
  v[sfOutingLaps] = Clamped(sincePit);
  // Distance since the last stop in thousandths of a mile or kilometre: 12 laps of 2.5 miles give
  // 30000.
  v[sfMSP] = Clamped(Round(double(sincePit) * s.TrackLength * 1000.0 * unit));
  v[sfThisPit] = PitStopTimeFromEnd(c, 1);
  v[sfLastPit] = PitStopTimeFromEnd(c, 2);
  v[sfMaxL] = c.Laps + c.LapsToGo;
  v[sfL2G] = c.LapsToGo;
  v[sfRollAvg] = c.RollAvg;
  v[sfGapOnTrack] = c.Status == QLatin1String("Active") ? c.GapOnTrack : -1;
  v[sfGapToNext] = GapToNextOf(c);
  v[sfOptimal] = Clamped(c.OptimalLap.LapTime);
  v[sfProj] = c.ProjectedLapTime;
  v[sfPPlus] = c.ProjectedPosition;
  v[sfLLR] = c.LastLapRank;
  // Positive for places gained: starting 8th and running 5th gives 3.
  v[sfImp] = Clamped(c.StartPosition - c.Rank);
  v[sfChassis] = c.Chassis;
  v[sfTireSupplier] = c.Tires;
  v[sfTeam] = c.TeamName;
  v[sfEngine] = c.Engine;
  v[sfBP] = c.BestPosition;
  v[sfWP] = c.WorstPosition;
  v[sfTowFL] = MinimumGapOf(c.LapTimes, c.FastLap);
  v[sfTowLL] = MinimumGapOf(c.LapTimes, c.Laps);
  v[sfNTR] = c.NTR;
  v[sfNTFLap] = c.NTFLap;
  v[sfNTFTime] = c.NTFTime;
  v[sfNTFSpeed] = c.NTFTime > 0 ? s.TrackLength * unit / c.NTFTime * 3600000.0 * timeFactor : 0.0;
  v[sfQSpeed] =
      c.QTime > 0 && c.QLaps > 0 ? s.TrackLength * unit * c.QLaps / c.QTime * 3600000.0 * timeFactor : 0.0;
  v[sfQLTime] = c.QTime > 0 && c.QLaps > 0 ? Clamped(Round(double(c.QTime) / c.QLaps)) : 0;
  v[sfQAttempt] = c.QAttempt;
  v[sfQDay] = c.QDay;
  v[sfQTarget] = QualifyingTarget(c);
  v[sfQTotalPlus] = c.ProjectedQTotal;
  v[sfQRank] = c.QRank < 1 ? kScoreboardNoRank : c.QRank;
  v[sfQLaps] = c.QLaps;
  // Relies on sfQWU and sfQL1 to sfQL4 being adjacent in the enum; index 0 of QLapTimes goes to
  // sfQWU and 1 to 4 to the others.
  for (int lap = 0; lap <= 4; ++lap) v[sfQWU + lap] = LapTimeOf(c.QLapTimes, lap);
  v[sfQTotal] = c.QTime;
  v[sfQStatus] = c.QStatus;
  v[sfTire] = c.TireType;
  v[sfP2P] = Clamped(Round(double(c.Telemetry.P2PRemaining)));
  v[sfEntrantPTS] = c.EntrantPTS;
  v[sfChassisPTS] = c.ChassisPTS;
  v[sfEnginePTS] = c.EnginePTS;
  v[sfPasses] = c.Passes;
  v[sfAero] = c.Aero;
  const int32_t greenSincePit = CountGreenLaps(c, c.LastPitLap + 1, c.Laps);
  v[sfGLSP] = greenSincePit;
  // When the tires were changed at the last stop both counts cover the same laps and the first is
  // reused. With a change on lap 20 and a stop on lap 40, this one counts from lap 21 and sfGLSP
  // from lap 41.
  v[sfLST] = c.TireChangeLap != c.LastPitLap ? CountGreenLaps(c, c.TireChangeLap + 1, c.Laps) : greenSincePit;
  v[sfTCL] = c.TireChangeLap;
  // Must stay last, since it can overwrite sfAverage.
  WriteSessionTypeFields(c, s, context, v);
  return v;
}

}  // namespace tarvik
