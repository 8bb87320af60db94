/*
 * Checks the small text helpers that take delimited fields off a text, pad to a width, cut off the
 * integer part and convert plain digits. The token readers shorten the text they are given, so
 * calling them until it is empty walks through all its fields. The decimal separator is a setting
 * of the whole program, which the test that changes it resets at the end.
 */
#include "common/text_tokens.h"

#include <gtest/gtest.h>

#include <QList>

#include "platform/number_conversion.h"

namespace tarvik {
namespace {

TEST(TextTokens, NextTokenTakesTheFirstFieldAndHonoursQuotes) {
  struct Case {
    const char* delimiter;
    const char* text;
    const char* token;
    const char* rest;
  };
  // The outer quotes are dropped, but doubled quotes inside stay doubled. A quote that is never
  // closed runs to the end of the text.
  const Case cases[] = {
      {",", "a,b,c", "a", "b,c"},
      {",", "\"x,y\",z", "x,y", "z"},
      {",", "\"x,y\"", "x,y", ""},
      {",", "\"abc", "abc", ""},
      {",", "abc", "abc", ""},
      {",", ",b", "", "b"},
      {",", "\"say \"\"hi\"\"\",z", "say \"\"hi\"\"", "z"},
      {",", "", "", ""},
      {"::", "a::b::c", "a", "b::c"},
      {"", "abc", "abc", ""},  // an empty delimiter never matches, so a loop over fields ends
  };
  for (const auto& c : cases) {
    QString text = c.text;
    EXPECT_EQ(NextToken(c.delimiter, text), QString(c.token)) << c.text;
    EXPECT_EQ(text, QString(c.rest)) << c.text;
  }
}

TEST(TextTokens, NextTokenAnsiCutsFeedLinesAtTheBrokenBar) {
  const QByteArray bar("\xA6");
  QByteArray line(
      "$F\xA6"
      "12\xA6\"Ana \xA6 Verel\"\xA6\xE9t\xE9");
  // The line has four bars but gives four fields, not five, as the bar inside the quotes does not
  // split.
  QList<QByteArray> fields;
  while (!line.isEmpty()) fields += NextTokenAnsi(bar, line);
  EXPECT_EQ(fields, (QList<QByteArray>{"$F", "12", "Ana \xA6 Verel", "\xE9t\xE9"}));

  QByteArray quoted("\"last\"");
  EXPECT_EQ(NextTokenAnsi(bar, quoted), "last");
  EXPECT_TRUE(quoted.isEmpty());
}

TEST(TextTokens, PaddingFillsThenCutsToWidth) {
  struct Case {
    const char* text;
    int width;
    const char* fill;
    const char* left;
    const char* right;
  };
  // The cut keeps the leftmost characters on both sides, so a longer fill can push out the text
  // itself: "5" padded left to 3 with "ab" gives "aba", not "ab5".
  const Case cases[] = {
      {"7", 3, "0", "007", "700"},   {"12345", 3, "0", "123", "123"}, {"5", 3, "ab", "aba", "5ab"},
      {"abc", 3, " ", "abc", "abc"}, {"", 2, "0", "00", "00"},        {"5", 3, "", "5", "5"},
      {"5", 0, "0", "", ""},         {"5", -4, "0", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadLeft(c.text, c.width, c.fill), QString(c.left)) << c.text << " " << c.width << " " << c.fill;
    EXPECT_EQ(PadRight(c.text, c.width, c.fill), QString(c.right))
        << c.text << " " << c.width << " " << c.fill;
  }
}

TEST(TextTokens, IntegerPartStopsAtTheProgramsSeparator) {
  SetDecimalSeparator(u'.');
  EXPECT_EQ(IntegerPart("12.34"), "12");
  EXPECT_EQ(IntegerPart("1234"), "1234");
  // A separator at the very start does not cut, so the result is not empty.
  EXPECT_EQ(IntegerPart(".5"), ".5");
  SetDecimalSeparator(u',');
  EXPECT_EQ(IntegerPart("12,34"), "12");
  EXPECT_EQ(IntegerPart("12.34"), "12.34");
  ResetDecimalSeparator();
}

TEST(TextTokens, DecimalDigitsOnlyConvert) {
  struct Case {
    const char16_t* text;
    std::optional<int32_t> value;
  };
  // Signs, spaces, digits of other scripts and values above 2147483647 give no value, which keeps
  // them apart from a real 0.
  const Case cases[] = {{u"0", 0},           {u"0042", 42}, {u"2147483647", 2147483647},
                        {u"2147483648", {}}, {u"", {}},     {u"+1", {}},
                        {u"-1", {}},         {u"$1F", {}},  {u" 1", {}},
                        {u"1.0", {}},        {u"٣", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(TryDecimalDigitsToInt(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
}  // namespace tarvik
