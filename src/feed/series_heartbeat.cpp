// The series heartbeat "$X": a periodic status of the whole session (event and track, track length
// and type, flag with its accumulated times, start of the flag period, time to go, time of day,
// elapsed time, laps, run type and status). It takes over the track status, the clock and the laps
// only while the heartbeat "$H" cannot supply them (its switch is off, no time of day has come yet
// or it is more than 5 seconds old), the clock also always with the useSorvikXTimes setting. A new
// flag period is appended to FlagPeriods with a FlagTimes row and announced.
#include <QLatin1String>
#include <cmath>

#include "common/rounding.h"
#include "common/time_format.h"
#include "feed/completed_lap_steps.h"
#include "feed/feed_fields.h"
#include "feed/feed_units.h"
#include "feed/flag_periods.h"
#include "feed/kastrow.h"
#include "feed/qualifying_steps.h"
#include "feed/time_of_day.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "platform/database.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr int kFieldCount = 25;
constexpr int kFirstTrimmedField = 17;
// A feed clock this far (30 minutes, in days) from the heartbeat's is taken to run in another zone.
constexpr double kTimeZoneGap = 0.0208333;

bool IsUnknown(const QByteArray& text) { return AsciiUpper(text) == "UNKNOWN"; }
bool IsSetAndNotZero(const QByteArray& text) { return !text.isEmpty() && text != "0"; }

// Event, track, track type and length: applied by every series heartbeat.
void ApplyTrackFields(const QList<QByteArray>& f) {
  TSessionInfo& s = LiveSessionInfo;
  if (!IsUnknown(f[5])) s.EventName = QString::fromLatin1(f[5]);
  if (!IsUnknown(f[6])) s.TrackName = QString::fromLatin1(f[6]);
  TrackData.Oval = f[8] == "Oval" || f[8] == "Vantor" || f[8] == "O" || f[8] == "I";
  if (IsSetAndNotZero(f[7])) {
    if (const std::optional<double> miles = ReadFeedFraction(f[7])) s.TrackLength = *miles;
  }
}

class SeriesHeartbeat {
 public:
  SeriesHeartbeat(TKastrow& decoder, const QList<QByteArray>& f) : decoder_(decoder), f_(f) {
    const bool heartbeatStale = LiveSessionInfo.TODText == QLatin1String("0:00:00") ||
                                Now() - decoder.HeartbeatTime > kHeartbeatClockAge;
    statusTakeover_ = !decoder.IsOn(TKastrow::swHeartbeat) || heartbeatStale;
    clockTakeover_ = decoder.useSorvikXTimes || heartbeatStale;
    lapTakeover_ = heartbeatStale;
  }

  int32_t Run() {
    const char flag = f_[12][0];
    ApplySessionStatus(flag);
    if (statusTakeover_) s_.TrackStatus = QString::fromLatin1(f_[12]);
    double previousFlagStart = 0;
    try {
      ApplyFlagTimes(flag);
      previousFlagStart = s_.FlagStartTime;
      s_.FlagStartTime = Seconds(Series(f_[13]));
    } catch (const FeedNumberError&) {
      return pmNoMessage;
    }
    try {
      if (clockTakeover_) ApplyClock();
      if (lapTakeover_) ApplyLaps();
      if (s_.FlagStartTime == previousFlagStart) return pmHandled;
      return OpenFlagPeriod(flag, previousFlagStart);
    } catch (const FeedNumberError&) {
      return answer_;  // what was set before the bad number stays
    }
  }

 private:
  int32_t Series(const QByteArray& text) const { return SeriesNumber(decoder_, text); }
  static double Seconds(int64_t timeUnits) {
    return static_cast<double>(timeUnits) / 1000.0 / FeedTimeFactor();
  }

  void ApplySessionStatus(char flag) {
    if (flag == 'C') {
      if (s_.TrackStatus.compare(QLatin1String("CHECKERED"), Qt::CaseInsensitive) == 0)
        s_.SessionStatus = QStringLiteral("FINISHED");
    } else if (QByteArrayView("GKRWY").contains(flag)) {
      s_.SessionStatus = QStringLiteral("In Progress");
    }
  }

  // The time of the flag now shown is left as it was.
  void ApplyFlagTimes(char flag) {
    if (flag != 'G') s_.GreenTime = Series(f_[9]);
    if (flag != 'Y') s_.YellowTime = Series(f_[10]);
    if (flag != 'R') s_.RedTime = Series(f_[11]);
  }

  void ApplyClock() {
    s_.TimeToGo = Series(f_[14]);
    s_.TimeToGoText = FormatSeconds(std::max(0.0, s_.TimeToGo), true, 0);
    s_.ElapsedText = FormatSeconds(s_.ElapsedTime, true, 0);
    if (s_.TimeToGo > 0 || s_.TrackStatus.isEmpty() || s_.TrackStatus.startsWith(u'F'))
      s_.SessionLength = s_.ElapsedTime + s_.TimeToGo;
    if (IsSetAndNotZero(f_[16])) ApplyTimeOfDay();
  }

  void SetTimeOfDay(int32_t unixSeconds) {
    s_.TODTime = (int64_t{unixSeconds} % 86400 + 86400) % 86400 * 1000 * FeedTimeFactor();
    s_.TODText = TimeOfDayText(unixSeconds, s_.SorvikTODOffset);
  }

  void ApplyTimeOfDay() {
    lapsField_ = 15;
    if (!f_[18].isEmpty()) {
      const int32_t start = Series(f_[18]);
      const bool changed = start != s_.StartTime;
      s_.StartTime = start;
      if (changed)
        s_.StartDateTime = s_.StartDate + static_cast<double>(start) / kMillisecondsPerDay / FeedTimeFactor();
    }
    const int32_t unixSeconds = Series(f_[16]);
    const TDateTime feedTime = UnixTimeToDateTime(unixSeconds);
    if (s_.SorvikTODOffset == 0 && s_.TOD > 0 && std::abs(s_.TOD - feedTime) > kTimeZoneGap)
      s_.SorvikTODOffset = RoundToInt((s_.TOD - feedTime) * 24);
    SetTimeOfDay(unixSeconds);
    if (!f_[17].isEmpty()) s_.ElapsedTime = Series(f_[17]);
  }

  void ApplyLaps() {
    if (!f_[20].isEmpty()) {  // the alternative form: elapsed seconds in 18, the time of day in 17
      if (!f_[18].isEmpty()) s_.ElapsedTime = Series(f_[18]);
      SetTimeOfDay(Series(f_[17]));
    } else if (IsSetAndNotZero(f_[16])) {
      ApplyTimeOfDay();
    }
    if (!f_[lapsField_].isEmpty())
      s_.TotalLaps = Series(f_[lapsField_]);
    else if (IsSetAndNotZero(f_[15]))
      s_.TotalLaps = Series(f_[15]);
    if (!f_[20].isEmpty()) s_.LeaderLap = Series(f_[20]) + 1;
    if (s_.Series == QLatin1String("Series") && !ClassLeaders.isEmpty()) s_.Series = SeriesOfClasses();
    if (!f_[22].isEmpty()) s_.RunType = QString::fromLatin1(f_[22]);
    if (!f_[23].isEmpty()) s_.SessionStatus = QString::fromLatin1(f_[23]);
    if (!f_[25].isEmpty()) s_.TODText = QString::fromLatin1(f_[25]).remove(QLatin1String(".00"));
  }

  // The names of the registered classes, each followed by "_"; "Series" when none has a name.
  static QString SeriesOfClasses() {
    QString series;
    for (const TClassLeader& leader : std::as_const(ClassLeaders)) {
      const QString name = leader.ClassName.trimmed();
      if (!name.isEmpty()) series += name + u'_';
    }
    return series.isEmpty() ? QStringLiteral("Series") : series;
  }

  int32_t OpenFlagPeriod(char flag, double previousFlagStart) {
    if (statusTakeover_) {
      if (flag == 'G') s_.GreenTime = Series(f_[9]);
      if (flag == 'R') s_.RedTime = Series(f_[11]);
      if (flag == 'Y') s_.YellowTime = Series(f_[10]);
    }
    const bool newPeriod = FlagPeriodDue(s_.TrackStatus);
    if (newPeriod) {
      TFlagInfo period;
      period.TrackStatus = s_.TrackStatus;
      TakeSessionFlagStatistics(period);
      FlagPeriods.append(period);
    }
    TFlagInfo& period = FlagPeriods.last();
    period.StartElapsed = Series(f_[13]);
    DecoderResultText = QStringLiteral("FLAG -> ") + QString::fromLatin1(f_[12]) +
                        QStringLiteral(" flag at ElapsedTime: ") +
                        FormatSeconds(Seconds(period.StartElapsed), false, s_.TimeDigits);
    answer_ = pmMessageText;
    WriteFlagTimesRow(period, newPeriod, s_.FlagStartTime - previousFlagStart);
    return answer_;
  }

  // A new period gets a new row; the same flag again moves the last row's start.
  void WriteFlagTimesRow(const TFlagInfo& period, bool newPeriod, double sincePrevious) {
    if (!SessionRowsWanted(FlagTimesTable)) return;
    try {
      const QStringList start{QStringLiteral("ElapsedTime"), QStringLiteral("TOD")};
      const QVariantList startValues{period.StartElapsed, sincePrevious};
      if (newPeriod) {
        InsertRow(SessionDatabase, QStringLiteral("FlagTimes"),
                  FlagStatisticsColumns() + start + QStringList{QStringLiteral("SessionCode")},
                  FlagStatisticsValues(period) + startValues + QVariantList{s_.SessionCode});
        return;
      }
      const QVariant last = LastFlagTimesRow(s_.SessionCode);
      if (!last.isNull())
        UpsertRow(SessionDatabase, QStringLiteral("FlagTimes"), {QStringLiteral("IDX")}, {last}, start,
                  startValues);
    } catch (const DatabaseError&) {
      ++decoder_.ErrorCount;  // the period is kept without its row
    }
  }

  TKastrow& decoder_;
  const QList<QByteArray>& f_;
  TSessionInfo& s_ = LiveSessionInfo;
  bool statusTakeover_ = false;
  bool clockTakeover_ = false;
  bool lapTakeover_ = false;
  int lapsField_ = 19;  // field 15 takes its place once the time of day was read
  int32_t answer_ = pmHandled;
};

}  // namespace

int32_t TKastrow::ProcessSeriesHeartbeat(const QByteArray& message) {
  SeriesHeartbeatTime = Now();
  SeriesHeartbeatSeen = true;
  QList<QByteArray> f = NumberedFields(message, kFieldCount);
  for (int i = kFirstTrimmedField; i <= kFieldCount; ++i) f[i] = TrimFeedText(f[i]);
  ApplyTrackFields(f);
  if (f[12].isEmpty()) return pmNoMessage;
  return SeriesHeartbeat(*this, f).Run();
}

}  // namespace tarvik
