/*
 * Writes numbers as text with the program's decimal separator. FormatFixed scales ordinary values
 * to a whole number and cuts that into integer and fraction digits; values that do not fit this
 * way go to FormatFixedSlow, which works on the text of Qt's conversions. FormatDecimals and
 * ShownNumberText are simpler routes without a digit limit, and NumberLocale gives Qt's own
 * formatting the same look.
 */
#include "common/fixed_format.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "common/rounding.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

int64_t PowerOfTen(int exponent) {
  int64_t value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

// The general form through the runtime's correctly rounded conversions.
QString FormatFixedSlow(double value, int precision, int decimals) {
  // The exponent of the value once rounded to `precision` significant digits.
  const QString scientific = QString::number(value, 'e', precision - 1);
  // Read from the rounded text because rounding can add a digit: 9.996 at precision 3 reads
  // "1.00e+01", so the exponent is 1, not 0.
  const int exponent = scientific.mid(scientific.indexOf(u'e') + 1).toInt();
  if (value != 0 && exponent >= precision) return scientific.toUpper().replace(u'.', DecimalSeparator());
  const int rounding = value == 0 ? decimals : std::min(decimals, precision - 1 - exponent);
  QString text = QString::number(value, 'f', std::max(rounding, 0));
  if (rounding < decimals) {
    // A text without decimals has no point yet, so it is added before the filling zeros: 123.4 at
    // precision 3 with 2 decimals goes from "123" to "123.00".
    if (rounding <= 0) text += u'.';
    text += QString(decimals - std::max(rounding, 0), u'0');
  }
  // A value that rounds to zero is written without a sign.
  if (text.startsWith(u'-') && text.count(u'0') == text.size() - (decimals > 0 ? 2 : 1)) text.remove(0, 1);
  if (decimals > 0) text.replace(u'.', DecimalSeparator());
  return text;
}

}  // namespace

QString FormatFixed(double value, int precision, int decimals) {
  if (!std::isfinite(value)) return {};
  // Gap texts are formatted for every car on every lap: ordinary values take an integer path.
  constexpr int kMaxFastDigits = 15;
  if (!std::isfinite(value) || precision < 1 || precision > kMaxFastDigits || decimals > kMaxFastDigits) {
    return FormatFixedSlow(value, precision, decimals);
  }
  const double magnitude = std::fabs(value);
  const int exponent = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
  // Decimals that can be kept: the requested number, or fewer when the integer digits use up the
  // precision. A negative result means even the integer part has too many digits.
  const int rounding = std::min(decimals, precision - 1 - exponent);
  if (rounding < 0 || rounding > kMaxFastDigits) return FormatFixedSlow(value, precision, decimals);
  const int64_t scaled = Round(magnitude * static_cast<double>(PowerOfTen(rounding)));
  // Rounding has carried into a new digit. 9.996 at precision 3 with 3 decimals scales to 1000,
  // one digit too many, and the slow path writes "10.000".
  if (scaled >= PowerOfTen(precision)) return FormatFixedSlow(value, precision, decimals);

  const int64_t unit = PowerOfTen(rounding);
  QString text;
  text.reserve(24);
  // The sign depends on the rounded value, so -0.0004 with 3 decimals gives "0.000".
  if (value < 0 && scaled > 0) text += u'-';
  text += QString::number(scaled / unit);
  if (decimals > 0) {
    text += DecimalSeparator();
    const QString fraction = rounding > 0 ? QString::number(scaled % unit) : QString();
    // The remainder loses its leading zeros and gets them back here: 0.05 with 3 decimals is 50 of
    // 1000, so "50" becomes "050".
    text += QString(rounding - fraction.size(), u'0');
    text += fraction;
    text += QString(decimals - rounding, u'0');
  }
  return text;
}

QString FormatDecimals(double value, int decimals) {
  QString text = QString::number(value, 'f', std::max(decimals, 0));
  if (decimals > 0) text.replace(u'.', DecimalSeparator());
  return text;
}

QString ShownNumberText(const QString& text) {
  if (DecimalSeparator() == u'.' || !text.contains(u'.') || !TryStrToFloat(text)) return text;
  return QString(text).replace(u'.', DecimalSeparator());
}

QLocale NumberLocale() {
  const QChar separator = DecimalSeparator();
  QLocale locale = separator == u'.'   ? QLocale::c()
                   : separator == u',' ? QLocale(QLocale::German, QLocale::Germany)
                                       : QLocale::system();
  // With group separators left on, the German locale would show 1234 as "1.234", which reads like
  // a fraction.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

}  // namespace tarvik
