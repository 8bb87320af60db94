/*
 * Builds flag periods from the live session and writes them as FlagTimes rows. Callers update the
 * session first, ask whether a period is due, stamp its start, copy the statistics in and then
 * write the row, because these steps read the session as it stands. Times in a period are whole
 * time units, while Duration and ElapsedTime go into the row in seconds.
 */
#include "feed/flag_periods.h"

#include <QLatin1String>

#include "common/rounding.h"
#include "feed/completed_lap_steps.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// With a time factor of 10, 12.5 seconds become 125000 units.
int32_t TimeUnits(double seconds) { return RoundToInt(seconds * 1000.0 * FeedTimeFactor()); }

}  // namespace

int64_t ParseHex64(const QByteArray& text) {
  // The "$" marks the digits as hexadecimal, so "3E8" gives 1000.
  const std::optional<int64_t> value =
      text.isEmpty() || text.startsWith('-') ? std::nullopt : TryStrToInt64(u'$' + QString::fromLatin1(text));
  if (!value) throw FeedNumberError(text);
  return *value;
}

bool FlagPeriodDue(const QString& flag) {
  // The empty test must come first, as last() needs an element.
  return FlagPeriods.isEmpty() || FlagPeriods.last().TrackStatus != flag;
}

void StampFlagPeriodStart(TFlagInfo& period) {
  period.StartElapsed = TimeUnits(LiveSessionInfo.FlagStartTime);
}

void TakeSessionFlagStatistics(TFlagInfo& period) {
  const TSessionInfo& session = LiveSessionInfo;
  period.GreenTime = TimeUnits(session.GreenTime);
  period.YellowTime = TimeUnits(session.YellowTime);
  period.RedTime = TimeUnits(session.RedTime);
  period.GreenLaps = session.GreenLaps;
  period.YellowLaps = session.YellowLaps;
  period.NumYellows = session.NumYellows;
  period.LeadChanges = session.LeadChanges;
  period.AverageSpeed = session.AverageSpeed;
  // Place 1 is the leader. An empty place has slot -1, and LeaderLap then keeps its earlier value.
  if (LiveRunningOrder.size() > 1) {
    const int32_t slot = LiveRunningOrder[1].Slot;
    if (slot >= 0 && slot < Competitors.size()) period.LeaderLap = Competitors[slot].CurrentLap;
  }
}

QStringList FlagStatisticsColumns() {
  return {QStringLiteral("TrackStatus"), QStringLiteral("GreenTime"),   QStringLiteral("GreenLaps"),
          QStringLiteral("YellowTime"),  QStringLiteral("YellowLaps"),  QStringLiteral("RedTime"),
          QStringLiteral("NumYellows"),  QStringLiteral("LeadChanges"), QStringLiteral("AverageSpeed")};
}

QVariantList FlagStatisticsValues(const TFlagInfo& period) {
  // Values pair with FlagStatisticsColumns by position, so a change to one list needs the same
  // change in the other.
  return {period.TrackStatus, period.GreenTime,  period.GreenLaps,   period.YellowTime,  period.YellowLaps,
          period.RedTime,     period.NumYellows, period.LeadChanges, period.AverageSpeed};
}

QVariant LastFlagTimesRow(const QString& sessionCode) {
  return SessionDatabase.QueryValue(QStringLiteral("SELECT MAX(IDX) FROM FlagTimes WHERE SessionCode = ?1"),
                                    {sessionCode});
}

void WriteFlagTimesRow(const TFlagInfo& period, bool newRow, bool withLeader) {
  if (!SessionRowsWanted(FlagTimesTable)) return;
  QStringList columns = FlagStatisticsColumns();
  // Every row names its session, so that the session's updates find it (also one that takes the
  // place of a row the session lacks).
  columns << QStringLiteral("LeaderLap") << QStringLiteral("Duration") << QStringLiteral("SessionCode");
  QVariantList values = FlagStatisticsValues(period);
  const TSessionInfo& s = LiveSessionInfo;
  values << period.LeaderLap << s.ElapsedTime - s.FlagStartTime << s.SessionCode;
  if (withLeader) {
    columns.append(QStringLiteral("Leader"));
    values.append(period.Leader);
  }
  // A new period's row says when it began: the session time and the time of day of the flag change.
  if (newRow) {
    columns << QStringLiteral("ElapsedTime");
    values << s.FlagStartTime;
    if (s.TOD > 0) {
      columns.append(QStringLiteral("TOD"));
      // TOD counts days, so the seconds since the flag change are divided by 86400: 180 seconds
      // take off about 0.0021.
      values.append(s.TOD - (s.ElapsedTime - s.FlagStartTime) / 86400.0);
    }
  }
  // The work is deferred, so it holds its own copies; the period and the session may have changed
  // by the time it runs.
  SessionDatabase.Defer([newRow, columns, values, code = s.SessionCode] {
    if (!newRow) {
      const QVariant last = LastFlagTimesRow(code);
      if (!last.isNull()) {
        UpsertRow(SessionDatabase, QStringLiteral("FlagTimes"), {QStringLiteral("IDX")}, {last}, columns,
                  values);
        return;
      }
    }
    // Also reached by an update that found no row; that row is inserted without ElapsedTime and
    // TOD, which were added only for newRow.
    InsertRow(SessionDatabase, QStringLiteral("FlagTimes"), columns, values);
  });
}

}  // namespace tarvik
