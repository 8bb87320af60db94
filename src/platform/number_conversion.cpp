#include "platform/number_conversion.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace tarvik {
namespace {

std::optional<QChar> g_decimal_separator;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  int v = -1;
  if (u >= u'0' && u <= u'9') v = u - u'0';
  else if (u >= u'a' && u <= u'f') v = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F') v = u - u'A' + 10;
  return v < base ? v : -1;
}

// Checks the shape [sign] digits [. digits] [e [sign] digits] with at least one digit in the mantissa.
bool IsPlainFloat(QStringView s) {
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  qsizetype digits = 0;
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++digits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    qsizetype exp_digits = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::optional<int64_t> TryStrToInt64(QStringView text) {
  QStringView s = TrimBlanks(text);
  bool negative = false;
  if (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s = s.mid(1);
  }
  int base = 10;
  if (s.startsWith(u'$')) {
    base = 16;
    s = s.mid(1);
  } else if (s.startsWith(u"0x") || s.startsWith(u"0X")) {
    base = 16;
    s = s.mid(2);
  }
  if (s.isEmpty()) return std::nullopt;
  // Accumulate as a negative number so that the minimum value converts too.
  int64_t value = 0;
  const int64_t limit = std::numeric_limits<int64_t>::min();
  for (QChar c : s) {
    const int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    if (value < (limit + d) / base) return std::nullopt;
    value = value * base - d;
  }
  if (!negative) {
    if (value == limit) return std::nullopt;
    value = -value;
  }
  return value;
}

std::optional<int32_t> TryStrToInt(QStringView text) {
  const auto value = TryStrToInt64(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

int32_t StrToIntDef(QStringView text, int32_t fallback) { return TryStrToInt(text).value_or(fallback); }
int64_t StrToInt64Def(QStringView text, int64_t fallback) { return TryStrToInt64(text).value_or(fallback); }

std::optional<double> TryStrToFloat(QStringView text) {
  const QStringView s = TrimBlanks(text);
  if (!IsPlainFloat(s)) return std::nullopt;
  bool ok = false;
  const double value = QLocale::c().toDouble(s, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

double StrToFloatDef(QStringView text, double fallback) { return TryStrToFloat(text).value_or(fallback); }

std::optional<double> TryStrToFloatLocale(QStringView text) {
  const QChar separator = DecimalSeparator();
  if (separator == u'.') return TryStrToFloat(text);
  if (text.contains(u'.')) return std::nullopt;
  QString plain = text.toString();
  plain.replace(separator, u'.');
  return TryStrToFloat(plain);
}

double StrToFloatLocaleDef(QStringView text, double fallback) {
  return TryStrToFloatLocale(text).value_or(fallback);
}

QString FloatToStr(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  QString text = QString::number(value, 'g', 15);
  // Qt writes "1e+20"; the runtime writes "1E20" and uses plain digits up to 15 places.
  if (text.contains(u'e')) {
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    int exponent = text.mid(e + 1).toInt();
    text = mantissa + u'E' + QString::number(exponent);
  }
  return text;
}

QString FloatToStrLocale(double value) {
  QString text = FloatToStr(value);
  const QChar separator = DecimalSeparator();
  if (separator != u'.') text.replace(u'.', separator);
  return text;
}

QChar DecimalSeparator() {
  if (g_decimal_separator) return *g_decimal_separator;
  // The system locale is asked once: formatting calls this for every time it writes.
  static const QChar system_separator = [] {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
  }();
  return system_separator;
}

void SetDecimalSeparator(QChar separator) { g_decimal_separator = separator; }
void ResetDecimalSeparator() { g_decimal_separator.reset(); }

}  // namespace tarvik
