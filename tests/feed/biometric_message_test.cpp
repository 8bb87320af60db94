/*
 * Feeds "$B" lines through the decoder and checks which of a car's seven biometric telemetry
 * values change. Readings are stored one by one in field order, so a bad one leaves the earlier
 * ones written and the later ones as they were.
 */
#include "feed_test_fixture.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

QByteArray Biometric(const QByteArray& number, const QByteArray& mark, const QList<QByteArray>& readings) {
  // The line end is cut off so that the readings can follow the mark, then put back; with no
  // readings no separator is added either.
  return FeedLine({"$B", number, mark}).chopped(2) +
         (readings.isEmpty() ? "" : "\xA6" + readings.join('\xA6')) + "\r\n";
}

class BiometricMessage : public FeedTest {
 protected:
  void TearDown() override {
    ResetDecimalSeparator();
    FeedTest::TearDown();
  }
  QList<double> Readings() const {
    const TTelemetryData& t = Competitors.at(0).Telemetry;
    return {t.Biometric1, t.Biometric2, t.Biometric3, t.Biometric4, t.Biometric5, t.Biometric6, t.Biometric7};
  }
};

TEST_F(BiometricMessage, SevenReadingsLandInTheCarsTelemetry) {
  SetDecimalSeparator(u',');  // the feed writes "." whatever the user's locale
  AddCar("12");
  // The blanks around the number do not keep it from matching car 12.
  EXPECT_EQ(FeedOne(Biometric(" 12 ", "1", {"142", "18.5", "3", "34.5", "5", "6", "-7.25"})), pmHandled);
  EXPECT_EQ(Readings(), (QList<double>{142, 18.5, 3, 34.5, 5, 6, -7.25}));
  EXPECT_EQ(decoder_.ErrorCount, 0);
  EXPECT_EQ(Competitors.size(), 1);
}

TEST_F(BiometricMessage, WhatIsNotAReadingStopsTheMessageThere) {
  AddCar("12");
  const QList<double> old{1, 2, 3, 4, 5, 6, 7};
  // Only a reading that fails to parse or is missing adds an error, and just one, since reading
  // stops there; an empty mark or an unknown car adds none.
  struct Case {
    const char* name;
    QByteArray line;
    QList<double> expected;
    int32_t errors;
  } cases[] = {
      {"ends after field 8",
       Biometric("12", "1", {"10", "20", "30", "40", "50"}),
       {10, 20, 30, 40, 50, 6, 7},
       1},
      {"hexadecimal",
       Biometric("12", "1", {"10", "1F", "30", "40", "50", "60", "70"}),
       {10, 2, 3, 4, 5, 6, 7},
       1},
      {"comma", Biometric("12", "1", {"10,5", "20", "30", "40", "50", "60", "70"}), old, 1},
      {"not finite", Biometric("12", "1", {"inf", "20", "30", "40", "50", "60", "70"}), old, 1},
      {"empty mark", Biometric("12", "", {"10", "20", "30", "40", "50", "60", "70"}), old, 0},
      {"unknown car", Biometric("99", "1", {"10", "20", "30", "40", "50", "60", "70"}), old, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTelemetryData& t = Competitors[0].Telemetry;
    // The cases share one car, so each starts again from the values in old.
    t.Biometric1 = 1, t.Biometric2 = 2, t.Biometric3 = 3, t.Biometric4 = 4;
    t.Biometric5 = 5, t.Biometric6 = 6, t.Biometric7 = 7;
    decoder_.ErrorCount = 0;
    EXPECT_EQ(FeedOne(c.line), pmHandled);
    EXPECT_EQ(Readings(), c.expected);
    EXPECT_EQ(decoder_.ErrorCount, c.errors);
  }
  EXPECT_EQ(Competitors.size(), 1);
}

}  // namespace
}  // namespace tarvik
