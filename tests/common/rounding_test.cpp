/*
 * Checks how doubles become integers: rounding sends ties to the even neighbour, truncation drops
 * the fraction, NaN rounds to 0 and values out of range stop at the type's limits.
 */
#include "common/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvik {
namespace {

TEST(Rounding, RoundGoesToEvenOnTies) {
  struct Case { double in; int64_t out; };
  // Near 1e15 a double can still hold a half exactly, so the last case is a true tie.
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                        {2.4999, 2}, {2.5001, 3}, {-0.0, 0}, {1e15 + 0.5, 1000000000000000}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(Rounding, TruncDropsFractionTowardsZero) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(TruncToInt(59.999), 59);
}

TEST(Rounding, OutOfRangeValuesClampInsteadOfUndefinedCasts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Round(nan), 0);
  EXPECT_EQ(Trunc(inf), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Trunc(-inf), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RoundToInt(3e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncToInt(-3e9), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncToInt(2147483647.9), 2147483647);
}

}  // namespace
}  // namespace tarvik
