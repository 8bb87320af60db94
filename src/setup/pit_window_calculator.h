#pragma once
// The pre-race pit-window calculator: from the race's length in laps, its duration or both, the laps
// that will be run, the fuel stops they need and when the race ends, once all green and once with the
// expected yellow laps. A function of its inputs; the settings dialog reads them from its edits and
// asks for missing ones.
#include <cstdint>

namespace tarvik {

// US units; times in time units.
struct PitCalculatorInputs {
  double capacity = 0;        // C, gallons
  double greenEconomy = 0;    // G, mpg
  double yellowEconomy = 0;   // Y, mpg
  double trackLength = 0;     // T, miles
  int32_t paceLaps = 0;       // P
  int64_t duration = 0;       // D; 0 for a race of laps only
  int32_t raceLaps = 0;       // N; 0 for a timed race
  int64_t greenLapTime = 0;   // L
  int64_t yellowLapTime = 0;  // YL
  int32_t yellowLaps = 0;     // YN
  int64_t pitTime = 0;        // PT, time lost by one stop
};

enum class PitCalculatorCase {
  Timed,               // laps 0, duration above 0
  LapsWithTimeLimit,   // laps and duration
  Laps,                // laps, without duration or lap time
  DistanceOrDuration,  // neither: "TotalLaps or Race Duration Required"
  Unusable,            // a fuel figure or the track length is 0 or less, or a lap time is missing
};

struct PitCalculation {
  PitCalculatorCase kind = PitCalculatorCase::Unusable;
  int32_t greenLaps = 0;
  double greenStops = 0;
  int64_t greenFinish = 0;  // time units
  int32_t yellowRaceLaps = 0;
  double yellowStops = 0;
  int64_t yellowFinish = 0;
};

// Fuel stops for `greenLaps` green and `yellowLaps` yellow laps, the pace laps run at the yellow
// economy, less the tank the car starts with.
double StopsFor(const PitCalculatorInputs& in, double greenLaps, double yellowLaps);

PitCalculation CalculatePitWindows(const PitCalculatorInputs& in);

}  // namespace tarvik
