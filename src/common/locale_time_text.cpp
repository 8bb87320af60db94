#include "common/locale_time_text.h"

#include <QLocale>
#include <QRegularExpression>

#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// The locale's long time format less its time zone ("t" in Qt's patterns) and the blanks beside it.
QString LongTimeFormat() {
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  return QLocale().timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" ")).trimmed();
}

// "h:mm[:ss[.fff]] [AM|PM]" as a fraction of a day.
std::optional<TDateTime> TimeOfDayFraction(const QString& text) {
  static const QRegularExpression time(
      QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d+))?)?\\s*([AaPp][Mm]?)?$"));
  const QRegularExpressionMatch match = time.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  int hours = match.captured(1).toInt();
  const int minutes = match.captured(2).toInt();
  const int seconds = match.captured(3).toInt();
  const double fraction = match.captured(4).isEmpty() ? 0 : ("0." + match.captured(4)).toDouble();
  const QString mark = match.captured(5).toUpper();
  if (!mark.isEmpty()) {
    if (hours < 1 || hours > 12) return std::nullopt;
    hours = hours % 12 + (mark.startsWith(u'P') ? 12 : 0);
  }
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return (hours * 3600.0 + minutes * 60.0 + seconds + fraction) / kSecondsPerDay;
}

}  // namespace

std::optional<TDateTime> TryStrToDateTime(const QString& text) {
  const QString trimmed = text.trimmed();
  if (const auto time = TimeOfDayFraction(trimmed)) return time;
  const qsizetype blank = trimmed.indexOf(u' ');
  if (blank < 0) return std::nullopt;
  const QDate date = QLocale().toDate(trimmed.left(blank), QLocale::ShortFormat);
  const auto time = TimeOfDayFraction(trimmed.mid(blank + 1));
  if (!date.isValid() || !time) return std::nullopt;
  return ToTDateTime(date.startOfDay()) + *time;
}

QString WithDecimalSeparator(const QString& pattern) {
  // Quoted, the separator is written as it is.
  const QString fraction = QStringLiteral("'") + DecimalSeparator() + QStringLiteral("'zzz");
  return QString(pattern).replace(QStringLiteral(".zzz"), fraction);
}

QString TimeToStr(TDateTime value) {
  return QLocale().toString(FromTDateTime(value).time(), LongTimeFormat());
}

QString DateTimeToStr(TDateTime value) {
  const QDateTime moment = FromTDateTime(value);
  return QLocale().toString(moment.date(), QLocale::ShortFormat) + u' ' +
         QLocale().toString(moment.time(), LongTimeFormat());
}

}  // namespace tarvik
