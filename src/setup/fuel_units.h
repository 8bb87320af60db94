#pragma once
// Fuel is kept in US units (miles per US gallon, US gallons, miles, gallons per second); with the metric
// option the settings dialog shows and reads litres per 100 km, litres and kilometres and converts at the
// edge with these factors.
namespace tarvik {

inline constexpr double kLitresPer100KmTimesMpg = 235.21458432752723;
inline constexpr double kLitresPerGallon = 3.7854118;
inline constexpr double kKilometresPerMile = 1.609344;

// Miles per gallon to litres per 100 km and back (the same division both ways).
inline double SwapEconomyUnit(double economy) { return kLitresPer100KmTimesMpg / economy; }

}  // namespace tarvik
