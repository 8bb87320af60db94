#include "common/locale_time_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace tarvik {
namespace {

// The locale's long time format less its time zone ("t" in Qt's patterns) and the blanks beside it.
QString LongTimeFormat() {
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  return QLocale().timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" ")).trimmed();
}

}  // namespace

QString TimeToStr(TDateTime value) {
  return QLocale().toString(FromTDateTime(value).time(), LongTimeFormat());
}

QString DateTimeToStr(TDateTime value) {
  const QDateTime moment = FromTDateTime(value);
  return QLocale().toString(moment.date(), QLocale::ShortFormat) + u' ' +
         QLocale().toString(moment.time(), LongTimeFormat());
}

}  // namespace tarvik
