#pragma once
// Fuel economy per car, kept in "FuelEconomy.ini" in the data folder: the default green and yellow
// economy and pace laps in section [FuelEconomy], each car's economies in ["Car_" + number]. The
// settings dialog's Pit Stops tab shows the defaults and one grid row per car, derives fuel per lap,
// laps per tank and the stops a race needs, and saves the grid into the cars and the file. Everything
// inside is in US units (mpg, gallons, miles); metric texts are converted at the edge.
#include <QList>
#include <QString>
#include <optional>

#include "model/competitor_records.h"
#include "platform/ini_file.h"

namespace tarvik {

// "FuelEconomy.ini" of the data folder (an empty in-memory file when no data folder is set).
IniFile OpenFuelEconomyFile();

// The default economy edit's text: in US units the stored text as it is ("3.2" and "8.0" when
// missing), in metric units litres per 100 km with 2 decimals, the divisor raised to 1.
QString DefaultEconomyText(const IniFile& file, bool green, bool metric);

// An economy in the grid's unit with 2 decimals (metric: the divisor raised to 1).
QString ShownEconomy(double mpg, bool metric);

// One row of the fuel economy grid, as shown.
struct FuelEconomyRow {
  QString car;
  QString driver;
  QString green;
  QString yellow;
};

// A row per car of the live table in slot order: the car's own economies, else the file's for the car,
// else the file's defaults. Only reads: neither the cars nor the file change.
QList<FuelEconomyRow> FuelEconomyRows(const IniFile& file, bool metric);

// Fuel figures of one car shape on one track; missing where a value would divide by 0 or less.
struct FuelFigures {
  std::optional<double> greenPerLap, yellowPerLap;    // gallons per lap
  std::optional<double> greenPerTank, yellowPerTank;  // laps per tank
  std::optional<double> stops;  // stops for the race laps and the pace laps at the green economy
};
FuelFigures DeriveFuelFigures(double green, double yellow, double capacity, double trackLength,
                              int32_t raceLaps, int32_t paceLaps);

// The economy that burns `fuelPerLap` gallons a lap, or that lasts `lapsPerTank` laps on a tank; none
// for values of 0 or less.
std::optional<double> EconomyFromFuelPerLap(double trackLength, double fuelPerLap);
std::optional<double> EconomyFromLapsPerTank(double lapsPerTank, double trackLength, double capacity);

// What a save takes from the tab, already in US units.
struct FuelEconomySave {
  double defaultGreen = 0;
  double defaultYellow = 0;
  double capacity = 0;  // given to every saved car in US units only
  bool metric = false;  // the grid's texts are litres per 100 km
  double trackLength = 0;
  int32_t raceLaps = 0;
  int32_t paceLaps = 0;
};

// Saves the grid: each row's car (found again by number, never added) takes the row's economies (a
// cell of 0 or less takes the default), its pit-window laps for the race and its fuel count; the
// defaults and each saved car go into the file, numbers written with ".". Every value is checked
// before anything changes: a cell or default that is not a positive number refuses the whole save.
// False when refused or when the file could not be written.
bool SaveFuelEconomy(const QList<FuelEconomyRow>& rows, const FuelEconomySave& save, IniFile& file);

// The fuel used since the last stop, lap by lap, counted again when the car's last lap has none (or
// more than a tank): 0 at the stop, the pace laps' fuel at lap 0, each later lap adding the track at the
// green economy after two green laps, else at the yellow one. A car without laps gets the pace fuel
// at lap 0. Economies of 0 or less leave the laps as they are.
void RecountFuelUsed(TCompetitorInfo& car, double trackLength, int32_t paceLaps);

// "Reset": the file is kept as "FuelEconomy.bak" (replacing an older one) and removed.
void ResetFuelEconomyFile();

}  // namespace tarvik
