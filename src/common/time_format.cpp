#include "common/time_format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/rounding.h"
#include "common/text_tokens.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

constexpr int64_t kSecondsPerYear = 31536000;  // 365 days
constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerMinute = 60000;
// Beyond nine decimals a double holds no more digits of a time, and 10^decimals would overflow.
constexpr int kMaxComputedDecimals = 9;
constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 as a date-time

int64_t PowerOfTen(int exponent) {
  int64_t value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

// Builds a time text in place, with no allocation until the end: the grids format thousands of
// times on every display tick. No text written here is longer than the buffer.
class TimeTextBuilder {
 public:
  void Add(QChar c) { chars_[size_++] = c.unicode(); }

  // A non-negative number, with leading zeros up to min_digits.
  void AddNumber(int64_t value, int min_digits = 1) {
    char16_t digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value > 0 || count < min_digits);
    while (count > 0) chars_[size_++] = digits[--count];
  }

  // "h:mm:ss", "m:ss" or "s" with the leading zero fields dropped, or "hh:mm:ss" when full.
  void AddClock(int64_t hours, int64_t minutes, int64_t seconds, bool full) {
    if (full || hours > 0) {
      AddNumber(hours, full ? 2 : 1);
      Add(u':');
      AddNumber(minutes, 2);
      Add(u':');
      AddNumber(seconds, 2);
    } else if (minutes > 0) {
      AddNumber(minutes);
      Add(u':');
      AddNumber(seconds, 2);
    } else {
      AddNumber(seconds);
    }
  }

  void AddFraction(int64_t fraction, int digits) {
    Add(DecimalSeparator());
    AddNumber(fraction, digits);
  }

  QString ToString() const { return QString(reinterpret_cast<const QChar*>(chars_), size_); }

 private:
  char16_t chars_[64];
  int size_ = 0;
};

// The text without its signs and blanks, the minute mark "'" read as ":".
QString PlainTimeText(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (QChar c : text) {
    if (c == u'-' || c.isSpace()) continue;
    plain += c == u'\'' ? QChar(u':') : c;
  }
  return plain;
}

// The text before the first mark (which the text must hold); text keeps what follows the mark.
QString TakeBefore(QString& text, QChar mark) {
  const qsizetype at = text.indexOf(mark);
  QString head = text.left(at);
  text.remove(0, at + 1);
  return head;
}

// A leading "<days>d" as FormatSeconds writes from 25 hours on; 0 days when there is none.
std::optional<int64_t> TakeDays(QString& text) {
  const qsizetype at = text.indexOf(u'd', 0, Qt::CaseInsensitive);
  if (at < 0) return 0;
  const auto days = TryDecimalDigitsToInt(QStringView(text).left(at));
  text.remove(0, at + 1);
  return days;
}

struct HoursAndMinutes {
  int64_t hours = 0;
  int64_t minutes = 0;
};

// Takes "m:" or "h:m:" off the front of a colon time; nothing when a field is not a whole number.
std::optional<HoursAndMinutes> TakeHoursAndMinutes(QString& text) {
  HoursAndMinutes fields;
  for (int field = 0; field < 2 && text.contains(u':'); ++field) {
    const auto value = TryDecimalDigitsToInt(NextToken(QStringLiteral(":"), text));
    if (!value) return std::nullopt;
    fields.hours = fields.minutes;
    fields.minutes = *value;
  }
  return fields;
}

std::optional<int64_t> ColonTextToMs(QString text) {
  const auto days = TakeDays(text);
  const auto clock = TakeHoursAndMinutes(text);
  if (!days || !clock) return std::nullopt;
  const QString separator(DecimalSeparator());
  if (!text.contains(separator)) text += separator + QStringLiteral("000");
  const auto seconds = TryDecimalDigitsToInt(NextToken(separator, text));
  const auto ms = TryDecimalDigitsToInt(PadRight(text, 3, QStringLiteral("0")));
  if (!seconds || !ms) return std::nullopt;
  return *days * kMsPerDay + clock->hours * kMsPerHour + clock->minutes * kMsPerMinute + *seconds * 1000 +
         *ms;
}

// Hours or minutes figures are fractional when they hold "." or the program's decimal separator.
bool IsFractional(const QString& figure) {
  return figure.contains(u'.') || figure.contains(DecimalSeparator());
}

std::optional<double> ReadFractional(QString figure) {
  return TryStrToFloat(figure.replace(DecimalSeparator(), u'.'));
}

std::optional<double> ReadWhole(const QString& figure) {
  const auto value = TryDecimalDigitsToInt(figure);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<double> Scaled(std::optional<double> value, double factor) {
  if (!value) return std::nullopt;
  return *value * factor;
}

// Seconds after a whole minutes figure: "30S", "30" or nothing. A figure before "S" must convert;
// a bare rest that does not convert counts as no seconds.
std::optional<double> TrailingSeconds(QString text) {
  if (text.contains(u'S')) return TryStrToFloatLocale(TakeBefore(text, u'S'));
  if (text.isEmpty()) return 0.0;
  return TryStrToFloatLocale(text).value_or(0.0);
}

std::optional<double> WholeMinutesThenSeconds(double minutes, const QString& rest) {
  const auto seconds = TrailingSeconds(rest);
  if (!seconds) return std::nullopt;
  return minutes * 60 + *seconds;
}

// "2M30S", "2M30", "2M", "2.5M".
std::optional<double> MinutesFormSeconds(QString text) {
  const QString figure = TakeBefore(text, u'M');
  if (IsFractional(figure)) return Scaled(ReadFractional(figure), 60);
  const auto minutes = ReadWhole(figure);
  if (!minutes) return std::nullopt;
  return WholeMinutesThenSeconds(*minutes, text);
}

// "1H2M3.5S", "1H2.5M", "1H", "1.5H", and "1H30S" (the seconds count).
std::optional<double> HoursFormSeconds(QString text) {
  const QString figure = TakeBefore(text, u'H');
  if (IsFractional(figure)) return Scaled(ReadFractional(figure), 3600);
  const auto hours = ReadWhole(figure);
  if (!hours) return std::nullopt;
  if (!text.contains(u'M')) {
    if (!text.contains(u'S')) return *hours * 3600;
    return WholeMinutesThenSeconds(*hours * 60, text);
  }
  const QString minutes_figure = TakeBefore(text, u'M');
  if (IsFractional(minutes_figure)) {
    const auto minutes = ReadFractional(minutes_figure);
    if (!minutes) return std::nullopt;
    return (*hours * 60 + *minutes) * 60;
  }
  const auto minutes = ReadWhole(minutes_figure);
  if (!minutes) return std::nullopt;
  return WholeMinutesThenSeconds(*hours * 60 + *minutes, text);
}

std::optional<double> ColonFormSeconds(QString text) {
  const auto clock = TakeHoursAndMinutes(text);
  const auto seconds = clock ? TryStrToFloatLocale(text) : std::nullopt;
  if (!seconds) return std::nullopt;
  return clock->hours * 3600.0 + clock->minutes * 60.0 + *seconds;
}

}  // namespace

QString FormatSeconds(double seconds, bool compact, int decimals) {
  const bool finite = std::isfinite(seconds);
  const bool negative = finite && seconds < 0.0;
  double value = finite ? std::fabs(seconds) : 0.0;
  // Whole years beyond the second are dropped before rounding so that huge values stay in range;
  // the result is the same as dropping them afterwards.
  if (value >= 3 * kSecondsPerYear) value = 2 * kSecondsPerYear + std::fmod(value, kSecondsPerYear);

  const int shown_decimals = std::max(decimals, 0);
  const int computed_decimals = std::min(shown_decimals, kMaxComputedDecimals);
  const int64_t scale = PowerOfTen(computed_decimals);
  // Rounding once to whole units of the last decimal makes every carry exact (59.96 s gives 1:00.0).
  const int64_t units = Round(value * scale);
  int64_t whole = units / scale;
  const int64_t fraction = units % scale;
  if (whole > kSecondsPerYear || (whole == kSecondsPerYear && fraction > 0))
    whole -= kSecondsPerYear * (whole / kSecondsPerYear);

  int64_t hours = whole / 3600;
  TimeTextBuilder text;
  if (negative) text.Add(u'-');
  const bool day_prefix = hours > 24;
  if (day_prefix) {
    text.AddNumber(hours / 24);
    text.Add(u'd');
    hours %= 24;
  }
  text.AddClock(hours, (whole / 60) % 60, whole % 60, !compact || day_prefix);
  if (shown_decimals == 0) return text.ToString();
  text.AddFraction(fraction, computed_decimals);
  if (shown_decimals == computed_decimals) return text.ToString();
  return text.ToString() + QString(shown_decimals - computed_decimals, u'0');
}

int32_t ParseTimeText(const QString& text) {
  const QString plain = PlainTimeText(text);
  if (plain.isEmpty() || plain == u".") return 0;
  // The total may pass the 32-bit range (a typed "999999:00:00"): it is clamped, never wrapped.
  const int64_t ms = std::min<int64_t>(ColonTextToMs(plain).value_or(0), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(text.contains(u'-') ? -ms : ms);
}

double TimeTextToSeconds(const QString& text) {
  if (text.isEmpty() || text == u"N/A" || text.contains(u'<')) return 0;
  QString plain = PlainTimeText(text).toUpper();
  if (plain.isEmpty() || plain == u".") return 0;
  const auto days = TakeDays(plain);
  if (!days) return 0;
  const bool colon_form = !plain.contains(u'H') && !plain.contains(u'M');
  std::optional<double> seconds;
  if (colon_form)
    seconds = ColonFormSeconds(plain);
  else if (plain.contains(u'H'))
    seconds = HoursFormSeconds(plain);
  else
    seconds = MinutesFormSeconds(plain);
  if (!seconds) return 0;
  const double total = *days * kSecondsPerDay + *seconds;
  if (!std::isfinite(total) || total == 0) return 0;  // never -0 or an infinity
  // Only the colon form takes a sign: a unit text such as "-1M" reads as a length of time.
  return colon_form && text.contains(u'-') ? -total : total;
}

QString NormalizeTimeText(const QString& text) {
  const double seconds = TimeTextToSeconds(text);
  const int64_t ms = Round(std::fabs(seconds) * 1000);
  TimeTextBuilder out;
  if (seconds < 0 && ms > 0) out.Add(u'-');
  out.AddClock(ms / kMsPerHour, (ms / kMsPerMinute) % 60, (ms / 1000) % 60, false);
  out.AddFraction(ms % 1000, 3);
  return out.ToString();
}

TDateTime UnixTimeToDateTime(int32_t unix_seconds) { return unix_seconds / kSecondsPerDay + kUnixEpochDay; }

int64_t DateTimeToUnixTime(TDateTime value) { return Round((value - kUnixEpochDay) * kSecondsPerDay); }

QString TimeOfDayText(int64_t unixSeconds, int32_t offsetHours) {
  const int64_t seconds = ((unixSeconds + int64_t{offsetHours} * 3600) % 86400 + 86400) % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace tarvik
