// The heartbeat message "$H", the feed's clock: time of day, elapsed time, laps and time to go, the
// session code and the flag. It keeps the session record current, checks the computer's clock against
// the feed and, in races, opens a flag period whenever the flag changes.
#include <QDate>
#include <QLatin1String>
#include <QLocale>
#include <utility>

#include "common/rounding.h"
#include "common/time_format.h"
#include "feed/completed_lap_steps.h"
#include "feed/feed_fields.h"
#include "feed/flag_periods.h"
#include "feed/kastrow.h"
#include "feed/shared_feed_text.h"
#include "feed/time_of_day.h"
#include "model/model_globals.h"
#include "model/session_flag_status.h"
#include "model/session_rows.h"
#include "platform/database.h"

namespace tarvik {
namespace {

constexpr double kUnixEpochDays = 25569.0;
// The feed's date may run this many days ahead of the computer's clock.
constexpr double kClockTolerance = 3.0;
constexpr int32_t kUnlikelyTotalLaps = 6000;

struct Heartbeat {
  QByteArray FeedNumber;
  QByteArray SessionCode;
  QByteArray Flag;
  QByteArray TimeOfDay;
  QByteArray Elapsed;
  QByteArray LapsToGo;
  std::optional<QByteArray> TimeToGo;
};

bool StartsWith(const QString& text, char letter) {
  return !text.isEmpty() && text[0] == QLatin1Char(letter);
}
bool IsRace() { return LiveSessionInfo.RunType == QLatin1String("R"); }
double Seconds(int64_t timeUnits) { return static_cast<double>(timeUnits) / 1000.0 / FeedTimeFactor(); }

QString ShortDate(TDateTime value) {
  return QLocale().toString(QDate(1899, 12, 30).addDays(TruncToInt(value)), QLocale::ShortFormat);
}

void ReadLapsToGo(const QByteArray& field) {
  TSessionInfo& s = LiveSessionInfo;
  const bool none = field.isEmpty() || field == "0" || field == "FFFF";
  s.LapsToGo = none ? 0 : TKastrow::ParseNumber(field, true);
  s.TotalLaps = std::max(s.TotalLaps, s.LapsToGo);
  const int32_t leaderLaps = LiveRunningOrder.size() > 1 ? LiveRunningOrder[1].Value : 0;
  const bool inconsistent = int64_t{s.LapsToGo} + leaderLaps > int64_t{s.TotalLaps} + 1 ||
                            (s.LapsToGo > 0 && s.TotalLaps > int64_t{s.LapsToGo} + leaderLaps);
  if (inconsistent && s.TotalLaps > kUnlikelyTotalLaps) s.TotalLaps = 0;
}

void ReadTimeToGo(const Heartbeat& h) {
  TSessionInfo& s = LiveSessionInfo;
  if (h.TimeToGo) {
    s.TimeToGo = Seconds(ParseHex64(*h.TimeToGo));
    if (s.TimeToGo > 0 || h.Flag.startsWith('F')) s.SessionLength = s.ElapsedTime + s.TimeToGo;
  } else if (s.ElapsedTime > s.SessionLength && s.LapsToGo > 0) {
    s.SessionLength = 0;
    s.TimeToGo = 0;
  } else if (s.SessionLength > 0 && s.SessionLength >= s.ElapsedTime) {
    s.TimeToGo = s.SessionLength - s.ElapsedTime;
  }
}

// A race's flag change: the pit state, the flag's start and a new flag period with its row.
void NoteRaceFlag(const Heartbeat& h, const QString& previous) {
  TSessionInfo& s = LiveSessionInfo;
  const QString flag = QString::fromLatin1(h.Flag);
  if (StartsWith(previous, 'G') || StartsWith(previous, 'R'))
    s.TrackState = u'U';
  else if (StartsWith(previous, 'Y') && flag != previous)
    s.TrackState = u'C';
  if (flag == previous) return;
  s.FlagStartTime = s.ElapsedTime;
  if (!FlagPeriodDue(flag)) return;
  TFlagInfo period;
  try {
    period.FlagNumber = TKastrow::ParseNumber(h.FeedNumber, true);
  } catch (const FeedNumberError&) {
  }
  period.TrackStatus = flag;
  StampFlagPeriodStart(period);
  TakeSessionFlagStatistics(period);
  FlagPeriods.append(period);
  WriteFlagTimesRow(period, true, false);
}

}  // namespace

QString TKastrow::TakeClockWarning() { return std::exchange(clock_warning_, QString()); }

void TKastrow::ProcessHeartbeat(const QByteArray& message) {
  FeedFields fields(message);
  Heartbeat h;
  fields.Skip(2);
  h.FeedNumber = fields.Next();
  h.SessionCode = fields.Next();
  h.Flag = fields.Next();
  h.TimeOfDay = fields.Next();
  h.Elapsed = fields.Next();
  h.LapsToGo = fields.Next();
  if (!fields.AtEnd()) h.TimeToGo = fields.Next();
  if (h.TimeOfDay.isEmpty()) return;

  TSessionInfo& s = LiveSessionInfo;
  try {
    const int32_t tod = ParseNumber(h.TimeOfDay, true);
    s.TODTime = int64_t{tod % 86400} * 1000 * FeedTimeFactor();
    const bool seriesClock = useSorvikXTimes && SeriesHeartbeatSeen;
    if (!seriesClock) s.TODText = TimeOfDayText(tod, s.TODOffset);
    s.TOD = tod / kSecondsPerDay + kUnixEpochDays;
    if (s.StartDate == 0) s.StartDate = TruncToInt(s.TOD);

    const TDateTime now = Now();
    const bool clockBehind = s.TOD > now + kClockTolerance;
    if (clockBehind && !clock_warned_)
      clock_warning_ = QStringLiteral("System Clock (") + ShortDate(now) +
                       QStringLiteral(") does not match data feed (") + ShortDate(s.TOD) +
                       QStringLiteral("), please check system clock.");
    clock_warned_ = clockBehind;
    if (clockBehind) return;
    // The heartbeat passes the dispatcher unfiltered; its session code sits where a lap message's does.
    if (!SessionFilter.isEmpty() && !PassesSessionFilter(message, 'C')) {
      s.TrackStatus =
          QStringLiteral("SESSION ") + QString::fromLatin1(h.SessionCode) + QStringLiteral(" FILTERED");
      return;
    }

    const QString sessionCode = s.SessionCode;
    const int32_t totalLaps = s.TotalLaps;
    const double sessionLength = s.SessionLength;
    if (h.Flag != "C" && !h.Elapsed.isEmpty()) s.ElapsedTime = Seconds(ParseHex64(h.Elapsed));
    s.ElapsedText = FormatSeconds(s.ElapsedTime, true, 0);
    if (IsRace()) ReadLapsToGo(h.LapsToGo);
    if (!(seriesClock && now - SeriesHeartbeatTime <= kHeartbeatClockAge)) ReadTimeToGo(h);
    s.TimeToGoText = FormatSeconds(std::max(0.0, s.TimeToGo), true, 0);

    SetSessionStatusForFlag(s, QString::fromLatin1(h.Flag));
    const QString previous = s.TrackStatus;
    if (!previous.isEmpty() && IsRace()) NoteRaceFlag(h, previous);
    if (StartsWith(previous, 'G') || StartsWith(previous, 'Y')) s.PreviousTrackStatus = previous;
    if (!previous.isEmpty() && !StartsWith(previous, 'Y') && s.TrackState == u'C') s.TrackState = u'U';
    s.TrackStatus = SharedFeedText(h.Flag);
    const QString code = QString::fromLatin1(h.SessionCode);
    if (SessionFilter.isEmpty() && !code.isEmpty() && code != s.SessionCode) s.SessionCode = code;
    // The lengths go into the session's row; a heartbeat of a new session leaves them to the next one,
    // once the new session's file is open.
    const bool newSession = !sessionCode.isEmpty() && s.SessionCode != sessionCode;
    if (!newSession && (s.TotalLaps != totalLaps || s.SessionLength != sessionLength))
      WriteSessionLengthRow();
  } catch (const FeedNumberError&) {
    // What was set before the bad number stays; the heartbeat still counts as seen.
  } catch (const DatabaseError&) {
    ++ErrorCount;  // the period is kept without its row
  }
  HeartbeatTime = Now();
  HeartbeatSeen = true;
}

}  // namespace tarvik
