#pragma once
// Gap and time-difference texts of the standings, in the view session's time unit and decimals.
#include <QString>
#include <cstdint>

namespace tarvik {

// A fixed-point text as the runtime writes one: rounded once, to `precision` significant digits or to
// `decimals` decimals, whichever is coarser, then written with exactly `decimals` decimals and the
// program's decimal separator. A value with more integer digits than `precision` is written in exponent
// form.
QString FormatFixed(double value, int precision, int decimals);

// A time value (time units) as a gap text: FormatSeconds in compact form when ShowMinutes is set, else
// fixed-point with 7 significant digits; the decimals and time factor are those of ViewSessionInfo.
QString FormatGapText(int64_t value);

// The session's time units per millisecond; a record that holds none counts as 1.
int32_t TimeUnitsPerMillisecond(int32_t timeFactor);

}  // namespace tarvik
