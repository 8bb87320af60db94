/*
 * Pins the conversion between spreadsheet column letters and numbers, and the reading of the row
 * from a cell reference. The letters count in base 26 without a zero, so Z is 26 and AA is 27.
 * Input without an answer gives an empty text or 0.
 */
#include "common/spreadsheet_columns.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvik {
namespace {

TEST(SpreadsheetColumns, LettersAndNumbersConvertBothWays) {
  struct Case {
    int32_t column;
    const char* letters;
  };
  const Case cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},    {52, "AZ"},
                        {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExcelColumnLetters(c.column), QString(c.letters)) << c.column;
    EXPECT_EQ(ExcelColumnNumber(c.letters), c.column) << c.letters;
  }
  // The largest int32_t still has letters; one column further, FXSHRXX, must read as 0.
  EXPECT_EQ(ExcelColumnLetters(std::numeric_limits<int32_t>::max()), "FXSHRXW");
  for (int32_t column : {0, -1, std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(ExcelColumnLetters(column), "");
}

TEST(SpreadsheetColumns, ColumnNumberSkipsAllButLetters) {
  struct Case {
    const char* text;
    int32_t column;
  };
  const Case cases[] = {{"A", 1},    {"AB", 28}, {"ab", 28}, {"AB12", 28},
                        {"$A$1", 1}, {"", 0},    {"12", 0},  {"FXSHRXX", 0}};  // past the 32-bit range
  for (const auto& c : cases) EXPECT_EQ(ExcelColumnNumber(c.text), c.column) << c.text;
}

TEST(SpreadsheetColumns, RowNumberFollowsTheLetters) {
  struct Case {
    const char* text;
    int32_t row;
  };
  // Letters are optional, but only digits may follow them, so A1B and A-1 give 0.
  const Case cases[] = {{"AB12", 12}, {" c7 ", 7}, {"12", 12}, {"AB", 0}, {"A1B", 0}, {"A-1", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ExcelRowNumber(c.text), c.row) << c.text;
}

}  // namespace
}  // namespace tarvik
