#include "setup/pit_window_calculator.h"

#include <gtest/gtest.h>

#include "common/time_format.h"

namespace tarvik {
namespace {

// The race of the worked examples: time units of 1 ms, pace laps 2, 2.5 miles, 18.5 gallons, 3.25 and
// 7 mpg, 40 s green laps, 10 yellow laps of 1:00.
PitCalculatorInputs Race(int64_t durationSeconds, int32_t raceLaps, int64_t pitSeconds) {
  PitCalculatorInputs in;
  in.capacity = 18.5;
  in.greenEconomy = 3.25;
  in.yellowEconomy = 7;
  in.trackLength = 2.5;
  in.paceLaps = 2;
  in.duration = durationSeconds * 1000;
  in.raceLaps = raceLaps;
  in.greenLapTime = 40000;
  in.yellowLapTime = 60000;
  in.yellowLaps = 10;
  in.pitTime = pitSeconds * 1000;
  return in;
}

QString Finish(int64_t units) { return FormatSeconds(units / 1000.0, true, 3); }
QString OneDecimal(double stops) { return QString::number(stops, 'f', 1); }

struct CalculatorCase {
  const char* name;
  PitCalculatorInputs in;
  PitCalculatorCase kind;
  int32_t greenLaps;
  const char* greenStops;
  const char* greenFinish;
  int32_t yellowLaps;
  const char* yellowStops;
  const char* yellowFinish;
};

TEST(PitWindowCalculator, WorkedRaces) {
  const CalculatorCase cases[] = {
      {"two hours", Race(7200, 0, 30), PitCalculatorCase::Timed, 175, "6.5", "2:00:10.000", 171, "5.9",
       "2:00:20.000"},
      {"two hours, long stops settle after a correction", Race(7200, 0, 150), PitCalculatorCase::Timed, 158,
       "5.4", "2:00:20.000", 153, "5.2", "2:00:20.000"},
      {"150 laps within two hours", Race(7200, 150, 30), PitCalculatorCase::LapsWithTimeLimit, 150, "5.3",
       "1:43:00.000", 150, "5.1", "1:46:20.000"},
      {"200 laps", Race(0, 200, 30), PitCalculatorCase::Laps, 200, "7.4", "2:17:20.000", 200, "7.1",
       "2:20:40.000"},
  };
  for (const CalculatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PitCalculation out = CalculatePitWindows(c.in);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.greenLaps, c.greenLaps);
    EXPECT_EQ(OneDecimal(out.greenStops), c.greenStops);
    EXPECT_EQ(Finish(out.greenFinish), c.greenFinish);
    EXPECT_EQ(out.yellowRaceLaps, c.yellowLaps);
    EXPECT_EQ(OneDecimal(out.yellowStops), c.yellowStops);
    EXPECT_EQ(Finish(out.yellowFinish), c.yellowFinish);
  }
}

TEST(PitWindowCalculator, MissingOrUnusableInputsGiveNoRace) {
  EXPECT_EQ(CalculatePitWindows(Race(0, 0, 30)).kind, PitCalculatorCase::DistanceOrDuration);
  EXPECT_EQ(CalculatePitWindows(Race(0, -5, 30)).kind, PitCalculatorCase::DistanceOrDuration);
  PitCalculatorInputs noTank = Race(7200, 0, 30);
  noTank.capacity = 0;
  PitCalculatorInputs negativeEconomy = Race(0, 200, 30);
  negativeEconomy.yellowEconomy = -3;
  PitCalculatorInputs noLapTime = Race(7200, 0, 30);
  noLapTime.greenLapTime = 0;
  PitCalculatorInputs endlessDuration = Race(0, 0, 30);
  endlessDuration.duration = int64_t{1} << 50;
  for (const PitCalculatorInputs& in : {noTank, negativeEconomy, noLapTime, endlessDuration})
    EXPECT_EQ(CalculatePitWindows(in).kind, PitCalculatorCase::Unusable);
}

// 220 laps need 2.98 stops, which finish within the two hours with three stops; 225 laps need a fourth
// stop, which brings the count back to 220: the settle test never holds. The race that ends within the
// duration is taken.
TEST(PitWindowCalculator, AlternatingLapCountsEnd) {
  PitCalculatorInputs in = Race(7200, 0, 150);
  in.greenEconomy = 3;
  in.trackLength = 1;
  in.greenLapTime = 30000;
  const PitCalculation out = CalculatePitWindows(in);
  EXPECT_EQ(out.greenLaps, 220);
  EXPECT_EQ(OneDecimal(out.greenStops), "3.0");
  EXPECT_LE(out.greenFinish, in.duration);
}

}  // namespace
}  // namespace tarvik
