#pragma once
// Relative humidity as the feed leaves it in the session record, the laps and the session database: the
// weather message gives a percentage (65 for 65 %), the announced weather report a fraction (0.65).
// Every display and file shows a percentage: a value of 1 or less is a fraction.
namespace tarvik {

inline double HumidityPercent(double stored) { return stored > 1 ? stored : stored * 100; }

}  // namespace tarvik
