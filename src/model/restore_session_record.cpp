// The last step of a restore from the session database: the session record's values that the feed's
// heartbeats and flag messages keep, read back from the session's rows once its cars are restored. The
// flag periods and statistics come from "FlagTimes", the leader's lap from the cars, and the session
// clock stands where the latest row left it.
#include <QLatin1String>
#include <algorithm>

#include "common/rounding.h"
#include "common/time_format.h"
#include "model/gap_text.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/restore_rows.h"
#include "model/session_flag_status.h"
#include "model/session_restore_steps.h"

namespace tarvik {

namespace {

// The "FlagTimes" columns, in the order they are read.
enum FlagColumn {
  kfTrackStatus,
  kfElapsedTime,
  kfTOD,
  kfDuration,
  kfLeader,
  kfLeaderLap,
  kfGreenTime,
  kfGreenLaps,
  kfYellowTime,
  kfYellowLaps,
  kfRedTime,
  kfNumYellows,
  kfLeadChanges,
  kfAverageSpeed
};
constexpr SelectedColumn kFlagColumns[] = {{"TrackStatus"}, {"ElapsedTime"}, {"TOD"},       {"Duration"},
                                           {"Leader"},      {"LeaderLap"},   {"GreenTime"}, {"GreenLaps"},
                                           {"YellowTime"},  {"YellowLaps"},  {"RedTime"},   {"NumYellows"},
                                           {"LeadChanges"}, {"AverageSpeed"}};
static_assert(std::size(kFlagColumns) == kfAverageSpeed + 1);

double UnitsPerSecond() { return 1000.0 * TimeUnitsPerMillisecond(LiveSessionInfo.TimeFactor); }

// The start of a period, in seconds. The rows of the flag and heartbeat messages hold it so, with the
// date and time the flag began (when the session's clock was known); the series heartbeat's rows hold
// it in time units, with the seconds since the period before in place of a time of day.
double StartOf(const Statement& row) {
  if (row.IsNull(kfElapsedTime)) return 0;
  const double start = row.ColumnDouble(kfElapsedTime);
  const bool dated = row.IsNull(kfTOD) || row.ColumnDouble(kfTOD) >= LiveSessionInfo.StartDateTime - 1;
  return dated ? start : start / UnitsPerSecond();
}

TFlagInfo ReadPeriod(const Statement& row) {
  TFlagInfo period;
  ReadColumn(row, kfTrackStatus, period.TrackStatus);
  period.StartElapsed = RoundToInt(StartOf(row) * UnitsPerSecond());
  ReadColumn(row, kfLeader, period.Leader);
  ReadColumn(row, kfLeaderLap, period.LeaderLap);
  ReadColumn(row, kfGreenTime, period.GreenTime);
  ReadColumn(row, kfGreenLaps, period.GreenLaps);
  ReadColumn(row, kfYellowTime, period.YellowTime);
  ReadColumn(row, kfYellowLaps, period.YellowLaps);
  ReadColumn(row, kfRedTime, period.RedTime);
  ReadColumn(row, kfNumYellows, period.NumYellows);
  ReadColumn(row, kfLeadChanges, period.LeadChanges);
  ReadColumn(row, kfAverageSpeed, period.AverageSpeed);
  return period;
}

// The session's flag statistics as the last period took them (its times back in seconds), with the
// flag it shows and the time that flag began.
void TakeFlagStatistics(const TFlagInfo& period, TSessionInfo& s) {
  const double perSecond = UnitsPerSecond();
  s.TrackStatus = period.TrackStatus;
  s.FlagStartTime = period.StartElapsed / perSecond;
  s.GreenTime = period.GreenTime / perSecond;
  s.YellowTime = period.YellowTime / perSecond;
  s.RedTime = period.RedTime / perSecond;
  s.GreenLaps = period.GreenLaps;
  s.YellowLaps = period.YellowLaps;
  s.NumYellows = period.NumYellows;
  s.LeadChanges = period.LeadChanges;
  s.AverageSpeed = period.AverageSpeed;
}

// The green or yellow flag shown last before the last period, as the heartbeat keeps it for a white flag.
QString PreviousRacingFlag(const ArrayOfFlagInfo& periods) {
  for (qsizetype i = periods.size() - 2; i >= 0; --i) {
    const QString& flag = periods.at(i).TrackStatus;
    if (flag.startsWith(u'G') || flag.startsWith(u'Y')) return flag;
  }
  return {};
}

// The session clock where the rows left it: the time of day and the texts the clocks and the status
// grid read follow the elapsed time, from the session's start. A live feed's next heartbeat sets them
// again.
void StopSessionClock(TSessionInfo& s) {
  s.ElapsedText = FormatSeconds(s.ElapsedTime, true, 0);
  if (s.SessionLength > 0 && s.SessionLength >= s.ElapsedTime) s.TimeToGo = s.SessionLength - s.ElapsedTime;
  s.TimeToGoText = FormatSeconds(std::max(0.0, s.TimeToGo), true, 0);
  if (s.StartDateTime <= 0) return;
  s.TOD = s.StartDateTime + s.ElapsedTime / kSecondsPerDay;
  const int64_t unixSeconds = DateTimeToUnixTime(s.TOD);
  s.TODText = TimeOfDayText(unixSeconds, s.TODOffset);
  s.TODTime = (unixSeconds % 86400) * 1000 * std::max(s.TimeFactor, 1);
}

// Each car's place at the end of the lap before its last, as its lap records hold it and as the feed
// left it at the car's latest lap: the results grid's place marks and its "PR" column read it.
void RestorePreviousPlaces() {
  for (TCompetitorInfo& car : Competitors) {
    const qsizetype lap = qsizetype(car.Laps) - 1;
    if (lap >= 0 && lap < car.LapTimes.size() && car.LapTimes.at(lap).Rank > 0)
      car.PrevRank = car.LapTimes.at(lap).Rank;
  }
}

// While the session runs its clock is the last heartbeat's, which no row keeps: the latest crossing of
// any car comes closest (lines are crossed seconds apart, laps a lap apart). After the chequered flag
// the clock stood still while the cars went on crossing lines.
void TakeClockFromLatestCrossing(TSessionInfo& s) {
  if (s.TrackStatus.startsWith(u'C')) return;
  int64_t latest = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors))
    latest = std::max(latest, car.SectionStartTime);
  s.ElapsedTime = std::max(s.ElapsedTime, double(latest) / 1000 / std::max(s.TimeFactor, 1));
}

}  // namespace

void RestoreFlagPeriods(RestoreState& state) {
  if (!state.Source.HasTable(QStringLiteral("FlagTimes"))) return;
  Statement row = state.Source.Prepare(SelectSql(state.Source, QStringLiteral("FlagTimes"), kFlagColumns,
                                                 QStringLiteral("WHERE SessionCode = ?1 ORDER BY IDX")));
  row.BindText(1, state.SessionCode);
  ArrayOfFlagInfo periods;
  double lastWritten = 0;  // the session time at the latest writing of a row
  while (row.Step()) {
    periods.append(ReadPeriod(row));
    if (!row.IsNull(kfElapsedTime) && !row.IsNull(kfDuration))
      lastWritten = std::max(lastWritten, StartOf(row) + row.ColumnDouble(kfDuration));
  }
  if (periods.isEmpty()) return;
  FlagPeriods = periods;
  TSessionInfo& s = LiveSessionInfo;
  TakeFlagStatistics(periods.last(), s);
  const QString previous = PreviousRacingFlag(periods);
  if (!previous.isEmpty()) s.PreviousTrackStatus = previous;
  s.ElapsedTime = std::max(s.ElapsedTime, lastWritten);
}

void SettleRestoredSession() {
  TSessionInfo& s = LiveSessionInfo;
  TakeClockFromLatestCrossing(s);
  SetSessionStatusForFlag(s, s.TrackStatus);
  // In a race the leader's lap in progress is the session's, and the race's length less its laps the
  // laps to go, as its completed laps and the heartbeats left them.
  const bool race = s.RunType == QLatin1String("R");
  if (race && LiveRunningOrder.size() > 1 && IsValidSlot(Competitors, LiveRunningOrder[1].Slot)) {
    const TCompetitorInfo& leader = Competitors.at(LiveRunningOrder[1].Slot);
    s.Leader = leader.Number;
    s.LeaderLap = leader.CurrentLap;
    if (s.TotalLaps > 0) s.LapsToGo = std::max(0, s.TotalLaps - leader.Laps);
  }
  RestorePreviousPlaces();
  StopSessionClock(s);
}

}  // namespace tarvik
