#include "model/gap_text.h"

#include <algorithm>
#include <cmath>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

QString FormatFixed(double value, int precision, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  // The exponent of the value once rounded to `precision` significant digits.
  const QString scientific = QString::number(value, 'e', precision - 1);
  const int exponent = scientific.mid(scientific.indexOf(u'e') + 1).toInt();
  if (value != 0 && exponent >= precision) return scientific.toUpper();
  const int rounding = value == 0 ? decimals : std::min(decimals, precision - 1 - exponent);
  QString text = QString::number(value, 'f', std::max(rounding, 0));
  if (rounding < decimals) {
    if (rounding <= 0) text += u'.';
    text += QString(decimals - std::max(rounding, 0), u'0');
  }
  // A value that rounds to zero is written without a sign.
  if (text.startsWith(u'-') && text.count(u'0') == text.size() - (decimals > 0 ? 2 : 1)) text.remove(0, 1);
  if (decimals > 0) text.replace(u'.', DecimalSeparator());
  return text;
}

int32_t TimeUnitsPerMillisecond(int32_t timeFactor) { return timeFactor >= 1 ? timeFactor : 1; }

QString FormatGapText(int64_t value) {
  const double seconds =
      static_cast<double>(value) / 1000.0 / TimeUnitsPerMillisecond(ViewSessionInfo.TimeFactor);
  const int decimals = std::max(ViewSessionInfo.TimeDigits, 0);
  if (ShowMinutes) return FormatSeconds(seconds, true, decimals);
  return FormatFixed(seconds, 7, decimals);
}

}  // namespace tarvik
