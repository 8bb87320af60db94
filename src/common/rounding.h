#pragma once
// Rounding and truncation of floating-point values to integers, as the whole program uses them:
// rounding goes to the nearest integer with ties to the even neighbour (2.5 gives 2, 3.5 gives 4),
// truncation drops the fraction towards zero. A C++ cast of an out-of-range double is undefined, so
// both check the range first: NaN gives 0 and values beyond the target type clamp to its limits.
#include <cstdint>

namespace tarvik {

int64_t Round(double value);
int64_t Trunc(double value);

// The same into a 32-bit integer, clamped to its range.
int32_t RoundToInt(double value);
int32_t TruncToInt(double value);

}  // namespace tarvik
