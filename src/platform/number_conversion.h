#pragma once
// Text-to-number conversions that never throw: a text that does not convert gives the default.
// Two kinds: the plain ones read feed and file numbers with "." as the decimal mark whatever the
// user's locale; the Locale ones read what users type, with the program's decimal separator.
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace tarvik {

// Integers: optional blanks in front, an optional sign, decimal digits, or "$" / "0x" and hex digits.
std::optional<int64_t> TryStrToInt64(QStringView text);
std::optional<int32_t> TryStrToInt(QStringView text);
int32_t StrToIntDef(QStringView text, int32_t fallback);
int64_t StrToInt64Def(QStringView text, int64_t fallback);

// Floating point with "." as the decimal mark: blanks around, sign, digits, fraction, exponent.
std::optional<double> TryStrToFloat(QStringView text);
double StrToFloatDef(QStringView text, double fallback);

// Floating point with the program's decimal separator (see DecimalSeparator).
std::optional<double> TryStrToFloatLocale(QStringView text);
double StrToFloatLocaleDef(QStringView text, double fallback);

// Writes a floating-point value as the runtime's FloatToStr does (up to 15 significant digits,
// no trailing zeros), with "." or with the program's decimal separator.
QString FloatToStr(double value);
QString FloatToStrLocale(double value);

// The program's decimal separator: the system locale's unless set (tests set it).
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
void ResetDecimalSeparator();

}  // namespace tarvik
