/*
 * Checks the conversion between calendar values and day-count doubles, where whole days count from
 * 1899-12-30 and the fraction is the time of day.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvik {
namespace {

TEST(DateTime, ConvertsBothWaysAroundTheEpoch) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), 25569.0);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  const QDateTime noon(QDate(2026, 5, 24), QTime(12, 30, 15, 250));
  EXPECT_EQ(FromTDateTime(ToTDateTime(noon)), noon);
}

TEST(DateTime, NowIsTheLocalWallClock) {
  const double expected = ToTDateTime(QDateTime::currentDateTime());
  // The two clock reads happen at different moments, so up to two seconds may lie between them.
  EXPECT_LT(std::fabs(Now() - expected) * kSecondsPerDay, 2.0);
}

}  // namespace
}  // namespace tarvik
