/*
 * Puts one car's laps through a chain of writes and checks after each that the average kept with
 * the car equals one computed afresh from the whole list. The steps share the car and the global
 * MaxLapTime, so each starts from what the one before left and their order matters. A second car
 * refreshed from the first and a whole copy must agree as well.
 */
#include "model/lap_summary.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/lap_validation.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

TLapTimes Lap(int64_t lapTime) {
  TLapTimes lap;
  lap.LapTime = lapTime;
  return lap;
}

// The kept average equals the average read from every lap after each kind of write to the laps, on
// the car and on a copy of it brought along lap by lap.
TEST(KeptAverageLapTime, EqualsTheAverageOverEveryLap) {
  ResetModelGlobals();
  TCompetitorInfo car;
  TCompetitorInfo copy;
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const Step steps[] = {
      {"no lap", [] {}},
      {"laps appended one by one",
       [&] {
         // The 1300000 lap is too long for the starting MaxLapTime and stays in the list, so
         // raising the limit to 2000000 later lets it count without any write to the laps.
         for (int64_t time : {0, 90000, 91000, 1300000, 92000, 93000, 94000, 95000, 96000}) {
           car.LapTimes.append(Lap(time));
           ASSERT_EQ(KeptAverageLapTime(car), CalcAverageLapTime(car.LapTimes, 0, {}, {}));
         }
       }},
      {"an early lap retimed", [&] { car.LapTimes[2].LapTime = 50000; }},
      {"a lap at the end retimed", [&] { car.LapTimes.last().LapTime = 99000; }},
      {"an early lap removed", [&] { car.LapTimes.remove(1); }},
      {"the largest lap time lowered", [&] { MaxLapTime = 93500; }},
      {"the largest lap time raised", [&] { MaxLapTime = 2000000; }},
      {"the list assigned",
       [&] {
         car.LapTimes = TLapTimesArray{Lap(80000), Lap(0), Lap(82001)};
       }},
      {"cut short", [&] { car.LapTimes.resize(1); }},
      {"laps again",
       [&] {
         for (int64_t time = 70000; time < 70010; ++time) car.LapTimes.append(Lap(time));
       }},
  };
  for (const Step& step : steps) {
    step.write();
    const int32_t expected = CalcAverageLapTime(car.LapTimes, 0, {}, {});
    EXPECT_EQ(KeptAverageLapTime(car), expected) << step.name;
    EXPECT_EQ(KeptAverageLapTime(car), expected) << step.name << ", read twice";
    // The copy lives through all the steps, so it has to follow retimed, removed and cut laps, not
    // just added ones.
    copy.LapTimes.CopyFrom(car.LapTimes);
    EXPECT_EQ(KeptAverageLapTime(copy), expected) << step.name << ", on the copy";
    TCompetitorInfo whole = car;
    EXPECT_EQ(KeptAverageLapTime(whole), expected) << step.name << ", on a car copied whole";
  }
  ResetModelGlobals();
}

}  // namespace
}  // namespace tarvik
