#pragma once
// The arithmetic of the post-pit car dialog, apart from the dialog: the marker times typed in seconds,
// the team car list with a typed car first, the fuel economy calculator and the checked, all-or-nothing
// application of a car's fuel figures. Fuel is held in US gallons and miles per gallon; metric texts are
// litres and litres per 100 km.
#include <QString>
#include <optional>

#include "model/competitor_records.h"

namespace tarvik {

inline constexpr double kLitresPerGallon = 3.7854118;
// Litres per 100 km times miles per gallon (378.54118 / 1.609344).
inline constexpr double kMetricEconomyFactor = 235.21458432752723;

// Seconds of a marker box as time units, truncated toward zero: 37.5 s at time factor 1 is 37500.
int32_t MarkerTimeUnits(double seconds, int timeFactor);

// The team car list with `car` first: an earlier entry of it is taken out, the separators normalised.
QString TeamCarsWithFirst(const QString& teamCars, const QString& car);

// Fuel and economy texts as the dialog shows them: three decimals; an economy of 0 has no litres per
// 100 km and shows empty.
QString FuelText(double gallons, bool metric);
QString EconomyText(double mpg, bool metric);

// One row of the calculator (green or yellow): economy, fuel per lap, laps per tank.
enum class CalculatorBox { Economy, PerLap, PerTank };
struct CalculatorRow {
  QString economy;
  QString perLap;
  QString perTank;
};
// The row after a box was left with value `value`, for a tank of `capacity` and a lap of `trackLength`
// miles. A value that gives no result (0 per lap, a division by zero) leaves what it cannot compute.
CalculatorRow Calculate(CalculatorBox box, double value, double capacity, double trackLength,
                        CalculatorRow row);

// The four fuel boxes of the dialog as typed.
struct FuelBoxes {
  QString capacity;
  QString used;
  QString green;
  QString yellow;
};
// Writes the figures to the car when every one reads: capacity and both economies above 0, the fuel
// used a number (written to the car's last completed lap when it has one); the message of the first
// figure that does not read otherwise, and the car unchanged.
std::optional<QString> ApplyFuelBoxes(TCompetitorInfo& car, const FuelBoxes& boxes, bool metric);

}  // namespace tarvik
