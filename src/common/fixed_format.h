#pragma once
// Fixed-point number text, as grids, gaps and speeds show numbers.
#include <QString>

namespace tarvik {

// A fixed-point text as the runtime writes one: rounded once (half to even), to `precision`
// significant digits or to `decimals` decimals, whichever is coarser, then written with exactly
// `decimals` decimals and the program's decimal separator. A value with more integer digits than
// `precision` is written in exponent form ("1.234568E+07"); not-a-number and infinities give an
// empty text.
QString FormatFixed(double value, int precision, int decimals);

}  // namespace tarvik
