#include "grids/results_fuel_writers.h"

#include "common/fixed_format.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr double kLitresPerGallon = 3.7854118;
// Litres per 100 km from gallons per mile.
constexpr double kLitresPer100KmPerGallonPerMile = 378.54118;

bool Metric() { return LiveSessionInfo.Metric; }

// The last completed lap, or none.
const TLapTimes* LastLap(const TCompetitorInfo& car) {
  return car.Laps >= 0 && car.Laps < car.LapTimes.size() ? &car.LapTimes[car.Laps] : nullptr;
}

// The fuel counter's change over the last lap; none without a lap before it.
std::optional<double> LastLapFuel(const TCompetitorInfo& car) {
  const TLapTimes* lap = LastLap(car);
  if (!lap || car.Laps < 1) return std::nullopt;
  return lap->FuelTotal - car.LapTimes[car.Laps - 1].FuelTotal;
}

// Economy over a distance in miles on an amount of fuel in gallons: miles per gallon, or litres per
// 100 km when metric; empty when the metric figure has no distance.
QString Economy(double miles, double gallons) {
  if (Metric()) {
    if (miles == 0) return {};
    return FormatFixed(gallons * kLitresPer100KmPerGallonPerMile / (miles * kKilometresPerMile), 6, 3);
  }
  return FormatFixed(miles / gallons, 6, 3);
}

}  // namespace

std::optional<QString> EconomyNeeded(const ColumnContext& c) {
  const TLapTimes* lap = LastLap(c.Car);
  if (!lap) return QString();
  const double left = c.Car.FuelCapacity - lap->FuelUsed;
  if (left <= 0) return QString();
  return Economy(TrackData.TrackLength * LiveSessionInfo.LapsToGo, left);
}

std::optional<QString> EconomySincePit(const ColumnContext& c) {
  const TLapTimes* lap = LastLap(c.Car);
  if (!lap || c.Car.Laps <= 0 || lap->FuelUsed <= 0) return QString();
  return Economy(TrackData.TrackLength * double(c.Car.Laps - c.Car.LastPitLap), lap->FuelUsed);
}

std::optional<QString> EconomyLastLap(const ColumnContext& c) {
  const std::optional<double> used = LastLapFuel(c.Car);
  if (!used || *used <= 0) return QString();
  if (Metric()) return FormatFixed(*used * 100 / (TrackData.TrackLength * kKilometresPerMile), 6, 3);
  return FormatFixed(TrackData.TrackLength / *used * kLitresPerGallon, 6, 3);
}

std::optional<QString> FuelUsed(const ColumnContext& c) {
  const TLapTimes* lap = LastLap(c.Car);
  if (!lap) return QString();
  return FormatFixed(Metric() ? lap->FuelUsed * kLitresPerGallon : lap->FuelUsed, 6, 2);
}

std::optional<QString> TotalFuel(const ColumnContext& c) {
  const TLapTimes* lap = LastLap(c.Car);
  if (!lap) return QString();
  return FormatFixed(Metric() ? lap->FuelTotal : lap->FuelTotal / kLitresPerGallon, 6, 2);
}

std::optional<QString> FuelUsedLastLap(const ColumnContext& c) {
  const std::optional<double> used = LastLapFuel(c.Car);
  if (!used) return QString();
  return FormatFixed(Metric() ? *used : *used / kLitresPerGallon, 6, 2);
}

}  // namespace tarvik::column_writers
