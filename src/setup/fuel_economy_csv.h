#pragma once
// The fuel economy grid as a CSV file: exported as shown (car, driver, green and yellow economy in the
// units shown), imported from such a file or from one of another source whose columns have
// recognisable names.
#include <QStringList>

#include "platform/ini_file.h"
#include "setup/fuel_economy.h"

namespace tarvik {

// The header line and one line per row, cells quoted as RFC 4180 asks and texts kept from being read
// as formulas. The economy headers name their units: "GREEN(MPG)" and "YELLOW(MPG)", or
// "Green(L/100KM)" and "Yellow(L/100KM)".
QStringList FuelEconomyCsvLines(const QList<FuelEconomyRow>& rows, bool metric);

// One CSV line split into its fields: a field in double quotes may hold commas and doubled quotes.
QStringList SplitCsvLine(const QString& line);

// Reads the lines (the first is the header) into the live competitor table and the file: each line's
// car is found, or added, by its number; an empty driver name or class is filled; economies and
// capacity above 0 replace the car's (economies in litres per 100 km under a "(L/100KM)" header, the
// capacity in litres in a file whose yellow column is metric); the economies go into the file, which
// is written. Returns how many lines named a car.
int ImportFuelEconomyCsv(const QStringList& lines, IniFile& file);

}  // namespace tarvik
