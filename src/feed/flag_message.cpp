// The flag message "$F": the track's flag with the session's flag statistics. It notes a flag change in
// the session record, takes over the statistics and keeps the last flag period (and the last FlagTimes
// row) current, opening a new one when the flag differs from the last period's.
#include <QLatin1String>
#include <algorithm>

#include "feed/feed_fields.h"
#include "feed/feed_units.h"
#include "feed/flag_periods.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr int kFields = 15;

bool StartsWith(const QString& text, char letter) {
  return !text.isEmpty() && text[0] == QLatin1Char(letter);
}

// The letters of the flags the feed knows; another letter stands for the flag already showing.
QString FlagOf(const QByteArray& field) {
  if (field.isEmpty() || QByteArrayView("GYRWKU").contains(field[0])) return QString::fromLatin1(field);
  return LiveSessionInfo.TrackStatus;
}

void NoteFlagChange(const QString& flag) {
  TSessionInfo& s = LiveSessionInfo;
  const QString previous = s.TrackStatus;
  if (StartsWith(previous, 'G') || StartsWith(previous, 'Y')) s.PreviousTrackStatus = previous;
  s.FlagStartTime = s.ElapsedTime;
  if (StartsWith(previous, 'G')) s.GreenTime = s.ElapsedTime - s.YellowTime;
  if (StartsWith(previous, 'Y')) s.YellowTime = s.ElapsedTime - s.GreenTime;
  s.TrackStatus = flag;
  if (s.RunType != QLatin1String("R")) return;
  if (StartsWith(flag, 'G')) s.TrackState = u'U';
  if (StartsWith(flag, 'Y')) s.TrackState = u'C';
}

// A flag time in whole seconds; the flag now showing has the time since it started taken off. The
// feed's whole seconds can be less than that time early in a period: the time before it is then 0,
// never negative.
double FlagTime(const QByteArray& field, bool showing) {
  const double seconds =
      static_cast<double>(ParseHex64(field) / std::max(1, LiveSessionInfo.TimeFactor) / 1000);
  if (!showing) return seconds;
  return std::max(0.0, seconds - (LiveSessionInfo.ElapsedTime - LiveSessionInfo.FlagStartTime));
}

// Reads the statistics in message order; a bad number ends the reading there.
void ReadStatistics(const QByteArray (&f)[kFields + 1], const QString& flag) {
  TSessionInfo& s = LiveSessionInfo;
  if (!flag.isEmpty()) {
    s.GreenTime = FlagTime(f[7], StartsWith(flag, 'G'));
    s.GreenLaps = TKastrow::ParseNumber(f[8], true);
    s.YellowTime = FlagTime(f[9], StartsWith(flag, 'Y'));
    s.YellowLaps = TKastrow::ParseNumber(f[10], true);
    s.RedTime = FlagTime(f[11], StartsWith(flag, 'R'));
  }
  if (!f[12].isEmpty()) s.NumYellows = TKastrow::ParseNumber(f[12], true);
  if (!f[14].isEmpty()) s.LeadChanges = TKastrow::ParseNumber(f[14], true);
  if (!f[15].isEmpty()) {
    if (const std::optional<double> speed = ReadFeedFraction(f[15])) s.AverageSpeed = *speed;
  }
}

}  // namespace

void TKastrow::ProcessFlag(const QByteArray& message) {
  FeedFields fields(message);
  QByteArray f[kFields + 1];
  for (int i = 1; i <= kFields; ++i) f[i] = fields.Next();
  if (f[2] == "R") return;

  const QString flag = FlagOf(f[5]);
  try {
    if (!flag.isEmpty() && !LiveSessionInfo.TrackStatus.isEmpty() && LiveSessionInfo.TrackStatus != flag)
      NoteFlagChange(flag);
    ReadStatistics(f, flag);
  } catch (const FeedNumberError&) {
    ++ErrorCount;
  }

  const bool newPeriod = FlagPeriodDue(flag);
  if (newPeriod) FlagPeriods.append(TFlagInfo{});
  TFlagInfo& period = FlagPeriods.last();
  if (newPeriod) StampFlagPeriodStart(period);
  try {
    period.FlagNumber = ParseNumber(f[3], true);
  } catch (const FeedNumberError&) {
  }
  period.TrackStatus = flag;
  period.Leader = QString::fromLatin1(f[13]);
  TakeSessionFlagStatistics(period);
  WriteFlagTimesRow(period, newPeriod, true);
}

}  // namespace tarvik
