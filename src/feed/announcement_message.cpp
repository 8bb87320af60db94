// The announcement message "$A": a numbered text of race control, or a weather report beginning
// "TEMP:". It keeps the numbered announcement list, takes the pit lane state from pit-open and
// pit-closed texts and the weather from the reports, and leaves the line to show in DecoderResultText.
#include <QLatin1String>
#include <QTime>
#include <cmath>

#include "common/locale_time_text.h"
#include "common/text_tokens.h"
#include "common/time_format.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "platform/date_time.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

struct Announcement {
  QByteArray Action;
  std::optional<int32_t> Number;  // nothing when it is no announcement number
  bool Delete = false;
  QString Text;
  std::optional<TDateTime> Time;  // nothing when the time field is no number
  QString RawText;
};

// The text up to the first `delimiter` (all of it when there is none), taken off the front of `rest`
// and trimmed of blanks.
QString TakePart(QString& rest, QChar delimiter) {
  const qsizetype at = rest.indexOf(delimiter);
  const QString part = at < 0 ? rest : rest.left(at);
  rest = at < 0 ? QString() : rest.mid(at + 1);
  return part.trimmed();
}

// A time of day "h:mm" or "h:mm:ss", as a fraction of a day.
std::optional<TDateTime> TimeOfDay(const QString& text) {
  const QStringList parts = text.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  int values[3] = {0, 0, 0};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const std::optional<int32_t> value = TryDecimalDigitsToInt(parts[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  if (!QTime::isValid(values[0], values[1], values[2], 0)) return std::nullopt;
  return EncodeTime(values[0], values[1], values[2], 0);
}

// One part of a weather report: an empty part keeps the value, a part that is no number ends the
// report. Numbers always use "." whatever the user's decimal separator.
bool ReadNumberPart(const QString& part, double& value) {
  if (part.isEmpty()) return true;
  const std::optional<double> number = TryStrToFloat(part);
  if (!number) return false;
  value = *number;
  return true;
}

// "TEMP:" ambient, track, time of day, humidity, pressure, wind speed (ended by a blank), wind
// direction, dew point, heat index, separated by commas.
void ReadWeatherReport(const QString& report) {
  TSessionInfo& s = LiveSessionInfo;
  QString rest = report.mid(report.indexOf(u':') + 1);
  if (!ReadNumberPart(TakePart(rest, u','), s.AmbientTemp)) return;
  if (!ReadNumberPart(TakePart(rest, u','), s.TrackTemp)) return;
  if (const QString time = TakePart(rest, u','); !time.isEmpty()) {
    const std::optional<TDateTime> timeOfDay = TimeOfDay(time);
    if (!timeOfDay) return;
    s.WeatherTime = std::floor(Now()) + *timeOfDay;
  }
  double humidity = s.Humidity;
  if (!ReadNumberPart(TakePart(rest, u','), humidity)) return;
  s.Humidity = humidity > 1 ? humidity / 100 : humidity;
  if (!ReadNumberPart(TakePart(rest, u','), s.Pressure)) return;
  if (!ReadNumberPart(TakePart(rest, u' '), s.WindSpeed)) return;
  if (const QString direction = TakePart(rest, u','); !direction.isEmpty()) s.WindDirection = direction;
  if (!ReadNumberPart(TakePart(rest, u','), s.DewPoint)) return;
  ReadNumberPart(TakePart(rest, u','), s.HeatIndex);
}

// "[number]time-> text", or "-> DELETE text" for a deletion.
QString ShownLine(const Announcement& a, TDateTime time) {
  return u'[' + QString::number(*a.Number) + u']' + TimeToStr(time) +
         (a.Delete ? QStringLiteral("-> DELETE ") : QStringLiteral("-> ")) + a.RawText;
}

void NotePitLaneState(const Announcement& a) {
  if (a.Action != "N" && a.Action != "U") return;
  const QString upper = a.RawText.toUpper();
  if (upper.contains(QLatin1String("PITS ARE OPEN")))
    LiveSessionInfo.TrackState = u'O';
  else if (upper.contains(QLatin1String("PITS ARE CLOSED")))
    LiveSessionInfo.TrackState = u'C';
}

void FileAnnouncement(const Announcement& a) {
  const int32_t n = *a.Number;
  if (n >= AnnouncementList.size()) AnnouncementList.resize(n + 1);
  TAnnouncements& entry = AnnouncementList[n];
  entry.Text = a.Text;
  if (a.Time) entry.Time = *a.Time;
  if (a.Delete) {
    entry.RawText.clear();
    DecoderResultText = ShownLine(a, entry.Time);
    return;
  }
  const bool repeated = entry.RawText == a.RawText;
  DecoderResultText = repeated ? QString() : ShownLine(a, entry.Time);
  if (repeated) return;  // a repeated weather report is not read again either
  entry.RawText = a.RawText;
  if (a.RawText.startsWith(QLatin1String("TEMP:"))) ReadWeatherReport(a.RawText);
}

}  // namespace

void TKastrow::ProcessAnnouncement(const QByteArray& message) {
  FeedFields fields(message);
  Announcement a;
  fields.Skip(1);
  a.Action = fields.Next();
  fields.Skip(2);
  a.Number = fields.TryNextHex();
  if (!a.Number || *a.Number < 0 || *a.Number > kMaxAnnouncementNumber) {
    a.Number.reset();
    ++ErrorCount;  // the list is indexed by the number: no list entry for this one
  }
  a.Delete = fields.Next() == "D";
  a.Text = fields.NextText();
  if (const std::optional<int32_t> time = fields.TryNextHex())
    a.Time = UnixTimeToDateTime(*time);
  else
    ++ErrorCount;
  a.RawText = fields.NextText();

  NotePitLaneState(a);
  if (a.Number) FileAnnouncement(a);
}

}  // namespace tarvik
