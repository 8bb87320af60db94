/*
 * Checks the writing of seconds as time text, the two readers that turn such text back into
 * milliseconds or seconds, the normalized form and the conversion of Unix time. The carry test
 * sends each written text through both readers, so writer and readers have to agree on the layout.
 * All the text functions depend on the program's decimal separator, which the fixture sets before
 * and resets after each test.
 */
#include "common/time_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/rounding.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// Every case runs with a full stop as the decimal separator unless it sets another.
class TimeFormat : public testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator(u'.'); }
  void TearDown() override { ResetDecimalSeparator(); }
};

TEST_F(TimeFormat, FormatSecondsWritesEachLayout) {
  struct Case {
    double seconds;
    bool compact;
    int decimals;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Days appear only from 25
  // hours on: 89999 is still 24:59:59, and 90000 becomes 1d01:00:00. A year counts as 31536000
  // seconds, so 63180000 less two years leaves 108000, written as 1d06:00:00.
  const Case cases[] = {
      {83.4567, true, 3, "1:23.457"},
      {83.4567, false, 3, "00:01:23.457"},
      {3725, true, 0, "1:02:05"},
      {3725, false, 0, "01:02:05"},
      {600, true, 0, "10:00"},
      {5.25, true, 2, "5.25"},
      {7, true, 3, "7.000"},
      {59.96, true, 1, "1:00.0"},
      {0, true, 0, "0"},
      {0, false, 0, "00:00:00"},
      {0.4, true, 0, "0"},
      {2.5, true, 0, "2"},
      {3.5, true, 0, "4"},
      {86400, true, 0, "24:00:00"},
      {89999, true, 0, "24:59:59"},
      {90000, true, 0, "1d01:00:00"},
      {100000.5, false, 1, "1d03:46:40.5"},
      {31536000, true, 0, "365d00:00:00"},
      {31536061, true, 0, "1:01"},
      {63180000, true, 0, "1d06:00:00"},
      {-75.25, true, 2, "-1:15.25"},
      {-0.004, true, 2, "-0.00"},
      // Years: a rounding that reaches the year keeps it; anything past it is dropped.
      {31535999.5, true, 0, "365d00:00:00"},
      {31536000.5, true, 1, "0.5"},
      {63072000, true, 0, "0"},
      {1e12, true, 0, "289d01:46:40"},
      // Decimals past what a double holds are written as zeros; below zero they count as none.
      {1.5, true, 12, "1.500000000000"},
      {1.5, true, -2, "2"},
      {nan, true, 1, "0.0"},
      {-inf, false, 0, "00:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatSeconds(c.seconds, c.compact, c.decimals), QString(c.text))
        << c.seconds << " compact " << c.compact << " decimals " << c.decimals;
}

TEST_F(TimeFormat, FormatSecondsUsesTheProgramsDecimalSeparator) {
  SetDecimalSeparator(u',');
  EXPECT_EQ(FormatSeconds(83.4567, true, 3), "1:23,457");
  // Without decimals no separator is written either.
  EXPECT_EQ(FormatSeconds(83.4567, true, 0), "1:23");
}

// Values next to each carry: the text rolls over cleanly and both readers give back the rounded value.
TEST_F(TimeFormat, CarriesRoundTripThroughBothReaders) {
  struct Case {
    double seconds;
    bool compact;
    int decimals;
    const char* text;
    double shown;  // the value the text stands for
  };
  // Rounding has to come before the split into units, or 59.95 with one decimal would show 60.0 in
  // the seconds. It counts as 599.5 tenths, goes to the even 600 and is written as 1:00.0. The
  // same carry is tried at the minute, the hour and the 25 hours where days begin.
  const Case cases[] = {
      {59.94, true, 1, "59.9", 59.9},
      {59.95, true, 1, "1:00.0", 60},
      {59.85, true, 1, "59.8", 59.8},  // 598.5 tenths: tie to even
      {59.95, true, 0, "1:00", 60},
      {59.5, true, 0, "1:00", 60},
      {58.5, true, 0, "58", 58},
      {59.9996, true, 3, "1:00.000", 60},
      {59.95, false, 1, "00:01:00.0", 60},
      {3599.94, true, 1, "59:59.9", 3599.9},
      {3599.95, true, 1, "1:00:00.0", 3600},
      {3599.95, false, 1, "01:00:00.0", 3600},
      {3599.5, true, 0, "1:00:00", 3600},
      {86399.5, true, 0, "24:00:00", 86400},
      {86399.5, true, 1, "23:59:59.5", 86399.5},
      {86399.95, true, 1, "24:00:00.0", 86400},
      {86399.95, false, 2, "23:59:59.95", 86399.95},
      {89999.4, true, 0, "24:59:59", 89999},
      {89999.5, true, 0, "1d01:00:00", 90000},
      {89999.9996, false, 3, "1d01:00:00.000", 90000},
      {-59.96, true, 1, "-1:00.0", -60},
      {-3599.95, false, 1, "-01:00:00.0", -3600},
      {-0.0, true, 0, "0", 0},
      {-0.0, false, 2, "00:00:00.00", 0},
  };
  for (const auto& c : cases) {
    const QString text = FormatSeconds(c.seconds, c.compact, c.decimals);
    EXPECT_EQ(text, QString(c.text)) << c.seconds << " decimals " << c.decimals;
    // The product is rounded because a value such as 3599.9 has no exact double.
    EXPECT_EQ(ParseTimeText(text), RoundToInt(c.shown * 1000)) << c.text;
    EXPECT_NEAR(TimeTextToSeconds(text), c.shown, 1e-9) << c.text;
  }
}

TEST_F(TimeFormat, ParseTimeTextReadsMilliseconds) {
  struct Case {
    const char16_t* text;
    int32_t ms;
  };
  // An apostrophe serves as a colon, and the minus may stand at either end. Digits past the
  // milliseconds are cut, not rounded, so 12.3456 gives 12345. Text that cannot be read gives 0,
  // and values out of range stop at the largest int32_t or its negative, not at the type's
  // minimum.
  const Case cases[] = {
      {u"1:23.456", 83456},
      {u"1'23.4", 83400},
      {u"-1:23.4", -83400},
      {u"1:23.4-", -83400},
      {u"1:02:03.5", 3723500},
      {u"1:02:03", 3723000},
      {u"45", 45000},
      {u"12.3456", 12345},
      {u"1 : 23.5", 83500},
      {u"", 0},
      {u".", 0},
      {u"abc", 0},
      {u"1:", 0},
      {u"1:2:3:4", 0},
      {u"0x10", 0},  // fields are decimal only
      {u"-0.000", 0},
      {u"2d00:00:00.001", 172800001},
      {u"999999:00:00", std::numeric_limits<int32_t>::max()},
      {u"-999999:00:00", -std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(ParseTimeText(text), c.ms) << text.toStdString();
  }
}

TEST_F(TimeFormat, ParseTimeTextReadsTheFractionAfterTheProgramsSeparator) {
  SetDecimalSeparator(u',');
  // With a comma set, the full stop makes the seconds unreadable and the whole text gives 0.
  EXPECT_EQ(ParseTimeText("1:23,4"), 83400);
  EXPECT_EQ(ParseTimeText("1:23.4"), 0);
}

TEST_F(TimeFormat, TimeTextToSecondsReadsColonAndUnitForms) {
  struct Case {
    const char16_t* text;
    double seconds;
  };
  // A bare figure after minutes counts as seconds, so 2M30 is 150, but after hours it is ignored
  // and 1H30 stays 3600. Seconds with neither hours nor minutes before them, as in 45S, give 0.
  const Case cases[] = {
      {u"1:23.456", 83.456},
      {u"-1:23.456", -83.456},
      {u"1:30", 90},
      {u"1:02:03.5", 3723.5},
      {u"1H 2M 3.5S", 3723.5},
      {u"1h2m3.5s", 3723.5},
      {u"2m30s", 150},
      {u"2M30", 150},
      {u"2M30x", 120},  // seconds that do not convert are left out
      {u"2Mxs", 0},     // a figure before "S" must convert
      {u"1M", 60},
      {u"-1M", 60},
      {u"1.5H", 5400},
      {u"2.5M", 150},
      {u"1H 2.5M", 3750},
      {u"1H", 3600},
      {u"1H30S", 3630},
      {u"1H30", 3600},
      {u"N/A", 0},
      {u"<1 Lap", 0},
      {u"", 0},
      {u".", 0},
      {u"45S", 0},
      {u"xH", 0},
      {u"1:xx:00", 0},
      {u"1d01:00:00", 90000},
      {u"2D3H", 183600},
      {u"DNF", 0},
      {u"1.0e308H", 0},  // an overflow gives 0, not an infinity
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_DOUBLE_EQ(TimeTextToSeconds(text), c.seconds) << text.toStdString();
  }
  // The comparison above takes -0.0 as equal to 0, so the sign needs a check of its own.
  EXPECT_FALSE(std::signbit(TimeTextToSeconds("-0.000")));
}

TEST_F(TimeFormat, TimeTextToSecondsTakesTheProgramsSeparatorAndAFullStopForFractionalUnits) {
  SetDecimalSeparator(u',');
  EXPECT_DOUBLE_EQ(TimeTextToSeconds("1:23,5"), 83.5);
  // The full stop is accepted as a second separator only in front of a unit, not in the colon
  // form.
  EXPECT_DOUBLE_EQ(TimeTextToSeconds("1:23.5"), 0);
  EXPECT_DOUBLE_EQ(TimeTextToSeconds("2,5M"), 150);
  EXPECT_DOUBLE_EQ(TimeTextToSeconds("2.5M"), 150);
  EXPECT_DOUBLE_EQ(TimeTextToSeconds("1M 2,5S"), 62.5);
}

TEST_F(TimeFormat, NormalizeTimeTextWritesThreeDecimals) {
  struct Case {
    const char16_t* text;
    const char* normalized;
  };
  // Days are turned into hours here, so 1d01:00:00 becomes 25:00:00.000 where FormatSeconds would
  // keep the day. The fourth decimal is rounded, which carries 59.9996 to 1:00.000, and a negative
  // value that rounds to zero loses its sign.
  const Case cases[] = {
      {u"00:01:23.456", "1:23.456"},
      {u"01:02:05", "1:02:05.000"},
      {u"5", "5.000"},
      {u"0", "0.000"},
      {u"N/A", "0.000"},
      {u"1d01:00:00.000", "25:00:00.000"},
      {u"-1:23.456", "-1:23.456"},
      {u"-0.0004", "0.000"},
      {u"59.9996", "1:00.000"},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(NormalizeTimeText(text), QString(c.normalized)) << text.toStdString();
  }
  SetDecimalSeparator(u',');
  EXPECT_EQ(NormalizeTimeText("1:23,4"), "1:23,400");
}

TEST_F(TimeFormat, UnixTimeCountsDaysFrom1970) {
  // The result counts in days with the time as a fraction, so an hour adds 1/24.
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(0), EncodeDate(1970, 1, 1));
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(86400 + 3600), EncodeDate(1970, 1, 2) + 1.0 / 24);
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(-86400), EncodeDate(1969, 12, 31));
  // 2147483647 seconds are 24855 whole days and 11647 seconds.
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(std::numeric_limits<int32_t>::max()),
                   EncodeDate(2038, 1, 19) + 11647.0 / 86400);
}

}  // namespace
}  // namespace tarvik
