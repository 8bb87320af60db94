// The helpers every shown number goes through write the program's decimal separator, whatever form
// the number takes: fixed decimals, a number received as text, a clock time with milliseconds and the
// numbers Qt writes itself.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "common/fixed_format.h"
#include "common/locale_time_text.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

class ShownNumbers : public testing::TestWithParam<QChar> {
 protected:
  void SetUp() override { SetDecimalSeparator(GetParam()); }
  void TearDown() override { ResetDecimalSeparator(); }
  // The text with "," standing for the program's separator.
  QString Shown(QString text) const { return text.replace(u',', GetParam()); }
};

TEST_P(ShownNumbers, FixedDecimalsAndReceivedNumbersTakeTheProgramsSeparator) {
  EXPECT_EQ(FormatDecimals(12.3456, 3), Shown("12,346"));
  EXPECT_EQ(FormatDecimals(1234567.5, 1), Shown("1234567,5")) << "no group separator";
  EXPECT_EQ(FormatDecimals(-0.25, 2), Shown("-0,25"));
  EXPECT_EQ(FormatDecimals(7.6, 0), "8");
  const struct {
    const char* received;
    const char* shown;
  } texts[] = {
      {"0.1560", "0,1560"}, {"-12.5", "-12,5"}, {"3", "3"},         {"1 L", "1 L"},
      {"--.---", "--.---"}, {"DNF", "DNF"},     {"1.2.3", "1.2.3"}, {"", ""},
  };
  for (const auto& t : texts) EXPECT_EQ(ShownNumberText(t.received), Shown(t.shown)) << t.received;
}

TEST_P(ShownNumbers, ClockTimesAndQtsOwnNumbersTakeTheProgramsSeparator) {
  const QDateTime moment(QDate(2026, 5, 24), QTime(14, 5, 30, 250));
  EXPECT_EQ(moment.toString(WithDecimalSeparator("hh:mm:ss.zzz")), Shown("14:05:30,250"));
  EXPECT_EQ(moment.toString(WithDecimalSeparator("MM/dd/yyyy h:mm:ss.zzz")),
            Shown("05/24/2026 14:05:30,250"));
  EXPECT_EQ(moment.toString(WithDecimalSeparator("h:mm:ss")), "14:05:30");
  EXPECT_EQ(NumberLocale().toString(1234.5, 'f', 2), Shown("1234,50"));
}

INSTANTIATE_TEST_SUITE_P(Separators, ShownNumbers, testing::Values(QChar(u'.'), QChar(u',')));

}  // namespace
}  // namespace tarvik
