#pragma once
// Flag periods (FlagPeriods) as the heartbeat and flag messages keep them, with their FlagTimes rows.
// A period is opened only when the last one shows another flag.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "model/session_records.h"

namespace tarvik {

// A 64-bit hexadecimal feed number (times in time units); throws FeedNumberError when it is none.
int64_t ParseHex64(const QByteArray& text);

// True when FlagPeriods is empty or its last period shows another flag than `flag`.
bool FlagPeriodDue(const QString& flag);

// A new period starts when the flag started showing: the session's flag start, in time units, as its
// FlagTimes row has it.
void StampFlagPeriodStart(TFlagInfo& period);

// Copies the session's flag statistics into `period`: the times in time units, the counts and speed as
// they are, and the laps of the running order's leader when it has one.
void TakeSessionFlagStatistics(TFlagInfo& period);

// The FlagTimes columns of a period's statistics (flag, times, laps, counts, speed), and their values.
QStringList FlagStatisticsColumns();
QVariantList FlagStatisticsValues(const TFlagInfo& period);

// The row id of the last FlagTimes row of the session `sessionCode` (the period going on); null when
// the session has none. A row without a session code (one inserted by hand) is never taken for it.
QVariant LastFlagTimesRow(const QString& sessionCode);

// Writes `period` into the FlagTimes table (while it is open): a new row, or the session's last row
// (a new one when the session has none). The leader's number is written only with withLeader. Duration
// is the time since the flag started showing, in seconds.
void WriteFlagTimesRow(const TFlagInfo& period, bool newRow, bool withLeader);

}  // namespace tarvik
