#include "common/rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace tarvik {
namespace {

template <typename Int>
Int ClampToRange(double whole) {
  if (std::isnan(whole)) return 0;
  // The largest double below 2^63 (or 2^31) converts exactly; anything at or past the bound clamps.
  constexpr double upper = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
  constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
  if (whole >= upper) return std::numeric_limits<Int>::max();
  if (whole < lower) return std::numeric_limits<Int>::min();
  return static_cast<Int>(whole);
}

double RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode; the program never changes it from to-nearest-even,
  // but a library might, so it is set for the call.
  const int mode = std::fegetround();
  if (mode == FE_TONEAREST) return std::nearbyint(value);
  std::fesetround(FE_TONEAREST);
  const double result = std::nearbyint(value);
  std::fesetround(mode);
  return result;
}

}  // namespace

int64_t Round(double value) { return ClampToRange<int64_t>(RoundHalfEven(value)); }
int64_t Trunc(double value) { return ClampToRange<int64_t>(std::trunc(value)); }
int32_t RoundToInt(double value) { return ClampToRange<int32_t>(RoundHalfEven(value)); }
int32_t TruncToInt(double value) { return ClampToRange<int32_t>(std::trunc(value)); }

}  // namespace tarvik
