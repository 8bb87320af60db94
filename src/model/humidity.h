#pragma once
// Relative humidity is kept as a fraction (0.65 for 65 %) in the session record, the laps and the
// session database, and shown multiplied by 100. Texts and session files written before it was kept so
// may hold a percentage: a value above 1 is one.
namespace tarvik {

inline double HumidityFraction(double value) { return value > 1 ? value / 100 : value; }

}  // namespace tarvik
