#pragma once
// Fixed-point number text, as grids, gaps and speeds show numbers.
#include <QString>

class QLocale;

namespace tarvik {

// A fixed-point text as the runtime writes one: rounded once (half to even), to `precision`
// significant digits or to `decimals` decimals, whichever is coarser, then written with exactly
// `decimals` decimals and the program's decimal separator. A value with more integer digits than
// `precision` is written in exponent form ("1.234568E+07"); not-a-number and infinities give an
// empty text.
QString FormatFixed(double value, int precision, int decimals);

// A number with exactly `decimals` decimals (rounded, never cut to significant digits) and the
// program's decimal separator: the form of the numbers prompts, captions and messages show.
QString FormatDecimals(double value, int decimals);

// A number received or read as text with "." as its decimal mark (feed fields, file values), shown
// with the program's decimal separator. Any other text ("1 L", "--.---", a status) stays as it is.
QString ShownNumberText(const QString& text);

// The locale for the numbers Qt formats itself (chart axis labels): the program's decimal separator,
// plain digits and no group separator, as the texts above are written.
QLocale NumberLocale();

}  // namespace tarvik
