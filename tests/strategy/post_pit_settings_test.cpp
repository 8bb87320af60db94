// The post-pit car dialog's arithmetic: marker times, the team car list, the fuel calculator with its
// metric message figure, and applying a car's fuel figures all or nothing.
#include "strategy/post_pit_settings.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Checks the dialog's calculations on plain values, with no window or model globals. Seconds
// become marker units, a typed car moves to the front of the team list, and the calculator derives
// two fuel figures from the one entered. Last, the typed fuel boxes are applied to a car, in
// gallons or in metric units, and a refused entry must leave the car as it was.
TEST(PostPitSettingsTest, MarkerTimesAreTruncatedTimeUnits) {
  EXPECT_EQ(MarkerTimeUnits(37.5, 1), 37500);
  EXPECT_EQ(MarkerTimeUnits(37.5, 10), 375000);
  EXPECT_EQ(MarkerTimeUnits(37.9999, 1), 37999) << "truncated, not rounded";
}

TEST(PostPitSettingsTest, TheTypedCarBecomesTheFirstTeamCar) {
  struct Case {
    const char* car;
    const char* list;
  };
  // A listed car moves to the front and the others keep their order, an unlisted one is added, and
  // blanks around the number are dropped.
  const Case cases[] = {
      {"12", "12,5,33"}, {"33", "33,5,12"}, {"5", "5,12,33"}, {"7", "7,5,12,33"}, {" 12 ", "12,5,33"}};
  for (const Case& c : cases) EXPECT_EQ(TeamCarsWithFirst("5,12,33", c.car), c.list) << c.car;
  EXPECT_EQ(TeamCarsWithFirst("", "7"), "7");
}

TEST(PostPitSettingsTest, Calculator) {
  const double length = 2.5;
  const double capacity = 18.5;
  // 2.5 miles at 5 mpg burn 0.5 gallons a lap, and 18.5 / 0.5 gives 37 laps a tank.
  CalculatorRow row = Calculate(CalculatorBox::Economy, 5, capacity, length, {"5.000", "0.000", "00.00"});
  EXPECT_EQ(row.perLap, "0.500");
  EXPECT_EQ(row.perTank, "37.000");
  // Working back from 30 laps a tank: 18.5 / 30 = 0.617 a lap and 2.5 * 30 / 18.5 = 4.054 mpg.
  // This row is the starting point of the two zero entries below.
  row = Calculate(CalculatorBox::PerTank, 30, capacity, length, row);
  EXPECT_EQ(row.economy, "4.054");
  EXPECT_EQ(row.perLap, "0.617");
  const CalculatorRow unchanged = Calculate(CalculatorBox::PerLap, 0, capacity, length, row);
  EXPECT_EQ(unchanged.economy, row.economy) << "0 per lap changes nothing";
  const CalculatorRow zeroTank = Calculate(CalculatorBox::PerTank, 0, capacity, length, row);
  EXPECT_EQ(zeroTank.economy, "0.000");
  EXPECT_EQ(zeroTank.perLap, row.perLap);
  EXPECT_EQ(FuelText(kMetricEconomyFactor / 12.0, false), "19.601") << "12 L/100 km in miles per gallon";
  EXPECT_EQ(EconomyText(0, true), "") << "an economy of 0 has no litres per 100 km";
}

TEST(PostPitSettingsTest, ApplyChecksEveryFigureFirst) {
  TCompetitorInfo car;
  car.Laps = 2;
  // The used fuel goes to the record of lap 2, the car's last, so indexes 0 to 2 must exist.
  car.LapTimes.resize(3);
  car.FuelCapacity = 18.5;
  car.FuelEconomyGreen = 5;
  car.FuelEconomyYellow = 10;
  struct Case {
    const char* name;
    FuelBoxes boxes;
    bool applied;
  };
  const Case cases[] = {
      {"every figure reads", {"20", "3.5", "4.5", "9"}, true},
      {"capacity 0", {"0", "3.5", "4.5", "9"}, false},
      {"empty boxes count as 0", {"", "", "", ""}, false},
      {"used is no number", {"20", "lots", "4.5", "9"}, false},
      {"yellow economy 0", {"20", "3.5", "4.5", "0"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that a refused one is compared with the untouched 18.5, 0 and
    // 5.
    TCompetitorInfo copy = car;
    // An empty result means the figures were applied; a value means they were refused.
    EXPECT_EQ(!ApplyFuelBoxes(copy, c.boxes, false).has_value(), c.applied);
    EXPECT_DOUBLE_EQ(copy.FuelCapacity, c.applied ? 20 : 18.5) << "all or nothing";
    EXPECT_DOUBLE_EQ(copy.LapTimes.at(2).FuelUsed, c.applied ? 3.5 : 0);
    EXPECT_DOUBLE_EQ(copy.FuelEconomyGreen, c.applied ? 4.5 : 5);
  }
  TCompetitorInfo metric = car;
  // Metric boxes hold litres and litres per 100 km: 75.708236 litres are 20 gallons, and 12 L/100
  // km is stored as 19.6012 mpg.
  ASSERT_FALSE(ApplyFuelBoxes(metric, {"75.708236", "0", "12", "24"}, true));
  EXPECT_NEAR(metric.FuelCapacity, 20, 1e-9);
  EXPECT_NEAR(metric.FuelEconomyGreen, 19.6012, 1e-4);
}

}  // namespace
}  // namespace tarvik
