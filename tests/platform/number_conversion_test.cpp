#include "platform/number_conversion.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(NumberConversion, IntegersConvertOrFallBack) {
  struct Case { const char16_t* text; int32_t out; };
  const Case cases[] = {{u"42", 42},   {u"  -7", -7},        {u"+3", 3},          {u"$1F", 31},
                        {u"0x10", 16}, {u"2147483647", 2147483647},             {u"2147483648", -1},
                        {u"", -1},     {u"12a", -1},         {u"1.5", -1},        {u"-", -1},
                        {u"$", -1},    {u"-2147483648", -2147483647 - 1},       {u"٣", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(StrToIntDef(QStringView(c.text), -1), c.out) << QStringView(c.text).toString().toStdString();
  EXPECT_EQ(StrToInt64Def(u"9223372036854775807", 0), INT64_MAX);
  EXPECT_EQ(StrToInt64Def(u"9223372036854775808", 5), 5);
}

TEST(NumberConversion, FeedFloatsAlwaysUseAFullStop) {
  SetDecimalSeparator(u',');
  EXPECT_DOUBLE_EQ(StrToFloatDef(u"1.25", 0), 1.25);
  EXPECT_DOUBLE_EQ(StrToFloatDef(u" -2.5e3 ", 0), -2500);
  EXPECT_DOUBLE_EQ(StrToFloatDef(u"1,25", -1), -1);
  EXPECT_DOUBLE_EQ(StrToFloatDef(u"inf", -1), -1);
  EXPECT_DOUBLE_EQ(StrToFloatDef(u".5", 0), 0.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef(u"1e999", -1), -1);
  ResetDecimalSeparator();
}

TEST(NumberConversion, TypedFloatsUseTheProgramsSeparator) {
  SetDecimalSeparator(u',');
  EXPECT_DOUBLE_EQ(StrToFloatLocaleDef(u"1,25", 0), 1.25);
  EXPECT_DOUBLE_EQ(StrToFloatLocaleDef(u"1.25", -1), -1);
  EXPECT_EQ(FloatToStrLocale(1.5), QString("1,5"));
  SetDecimalSeparator(u'.');
  EXPECT_DOUBLE_EQ(StrToFloatLocaleDef(u"1.25", 0), 1.25);
  EXPECT_EQ(FloatToStr(0.1), QString("0.1"));
  EXPECT_EQ(FloatToStr(100), QString("100"));
  ResetDecimalSeparator();
}

}  // namespace
}  // namespace tarvik
