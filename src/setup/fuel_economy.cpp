/*
 * Turns fuel economies into grid text and back, derives per-lap and per-tank figures from them,
 * and keeps them in an ini file and in the shared Competitors table. Both stores hold mpg; the
 * metric flag changes only what a cell shows and how it is read. Rows are built from the live
 * table first and the file second, and a save writes both, then refreshes each saved car's pit
 * window and fuel count from the new values.
 */
#include "setup/fuel_economy.h"

#include <QFile>
#include <algorithm>

#include "common/fixed_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/pit_windows.h"
#include "model/side_file_paths.h"
#include "platform/number_conversion.h"
#include "setup/fuel_units.h"

namespace tarvik {

namespace {

const QString kFileName = QStringLiteral("FuelEconomy.ini");
// The section of the defaults. The Green and Yellow keys are used both here and in each car's own
// section.
const QString kDefaults = QStringLiteral("FuelEconomy");
const QString kGreen = QStringLiteral("Green");
const QString kYellow = QStringLiteral("Yellow");

QString CarSection(const QString& number) { return QStringLiteral("Car_") + number; }

// The first name that is not empty wins, in the order last name, driver, first name.
QString DriverName(const TCompetitorInfo& car) {
  for (const QString* name : {&car.LastName, &car.Driver, &car.FirstName}) {
    if (!name->isEmpty()) return *name;
  }
  return {};
}

// The economy a grid cell stands for in mpg; none when the cell is not a number. A cell of 0 or less
// takes the default.
std::optional<double> CellEconomy(const QString& cell, double fallback, bool metric) {
  const std::optional<double> value = TryStrToFloatLocale(cell.trimmed());
  if (!value) return std::nullopt;
  // The fallback is already in mpg and is returned unconverted: a cell of 0 with a default of 3.2
  // gives 3.2 in metric too.
  if (*value <= 0) return fallback;
  return metric ? SwapEconomyUnit(*value) : *value;
}

// One row ready to be saved: the car's index in Competitors and its economies in mpg.
struct SavedCar {
  int32_t slot = -1;
  double green = 0;
  double yellow = 0;
};

// The cars of the rows with their economies; none when a value cannot be read.
std::optional<QList<SavedCar>> ReadRows(const QList<FuelEconomyRow>& rows, const FuelEconomySave& save) {
  QList<SavedCar> cars;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QString number = rows[r].car.trimmed();
    SavedCar car;
    // The car at the row's own index is tried first, and the search by number runs only when the
    // two lists no longer line up. A row whose car is not found is dropped before its cells are
    // read, so a bad value there does not stop the save.
    car.slot =
        r < Competitors.size() && Competitors[r].Number == number ? int32_t(r) : FindCompetitor(number);
    if (car.slot < 0) continue;
    const std::optional<double> green = CellEconomy(rows[r].green, save.defaultGreen, save.metric);
    const std::optional<double> yellow = CellEconomy(rows[r].yellow, save.defaultYellow, save.metric);
    // One unreadable cell rejects the whole save; so far values have only been collected and no
    // car has changed.
    if (!green || !yellow) return std::nullopt;
    car.green = *green;
    car.yellow = *yellow;
    cars << car;
  }
  return cars;
}

}  // namespace

IniFile OpenFuelEconomyFile() { return OpenSideFile(kFileName); }

QString ShownEconomy(double mpg, bool metric) {
  // The same conversion serves both directions, here from mpg to the shown unit and in CellEconomy
  // back. Anything under 1 mpg is shown in metric as 1 mpg would be, so a zero never reaches the
  // conversion.
  const double shown = metric ? SwapEconomyUnit(std::max(mpg, 1.0)) : mpg;
  return FormatDecimals(shown, 2);
}

QString DefaultEconomyText(const IniFile& file, bool green, bool metric) {
  const QString& key = green ? kGreen : kYellow;
  if (metric) return ShownEconomy(file.ReadFloat(kDefaults, key, green ? 3.2 : 8), true);
  // Outside metric the stored text is shown as it was written, with its own number of decimals.
  return file.ReadString(kDefaults, key, FormatDecimals(green ? 3.2 : 8, 1));
}

QList<FuelEconomyRow> FuelEconomyRows(const IniFile& file, bool metric) {
  const double defaultGreen = file.ReadFloat(kDefaults, kGreen, 3.2);
  const double defaultYellow = file.ReadFloat(kDefaults, kYellow, 8);
  QList<FuelEconomyRow> rows;
  rows.reserve(Competitors.size());
  // A car's economy in the live table is the one it runs on (the post-pit dialog may have set it); the
  // file's, or the defaults, only stand for a car that has none yet.
  for (const TCompetitorInfo& car : Competitors) {
    const QString section = CarSection(car.Number);
    // The fallbacks run from the live value to the car's section, the file's defaults and the
    // built-in 3.2. A car with 0 in the table and no section of its own takes 4 when the file's
    // default is 4.
    const double green =
        car.FuelEconomyGreen != 0 ? car.FuelEconomyGreen : file.ReadFloat(section, kGreen, defaultGreen);
    const double yellow =
        car.FuelEconomyYellow != 0 ? car.FuelEconomyYellow : file.ReadFloat(section, kYellow, defaultYellow);
    rows << FuelEconomyRow{car.Number, DriverName(car), ShownEconomy(green, metric),
                           ShownEconomy(yellow, metric)};
  }
  return rows;
}

// With a 2.5 mile track, 5 mpg and a capacity of 20, a lap takes 0.5 and a tank lasts 40 laps. A
// race of 200 laps with 10 pace laps then needs 210 / 40 - 1 = 4.25 stops: the first tank is on
// board at the start, and the result is not rounded. Figures whose inputs are not positive keep
// their initial values.
FuelFigures DeriveFuelFigures(double green, double yellow, double capacity, double trackLength,
                              int32_t raceLaps, int32_t paceLaps) {
  FuelFigures figures;
  if (trackLength <= 0) return figures;
  if (green > 0) {
    figures.greenPerLap = trackLength / green;
    figures.greenPerTank = green * capacity / trackLength;
    if (capacity > 0) figures.stops = (raceLaps + paceLaps) / (capacity / (trackLength / green)) - 1;
  }
  if (yellow > 0) {
    figures.yellowPerLap = trackLength / yellow;
    figures.yellowPerTank = yellow * capacity / trackLength;
  }
  return figures;
}

// The inverse of greenPerLap: 2.5 miles at 0.5 a lap gives 5 mpg.
std::optional<double> EconomyFromFuelPerLap(double trackLength, double fuelPerLap) {
  if (trackLength <= 0 || fuelPerLap <= 0) return std::nullopt;
  return trackLength / fuelPerLap;
}

// The inverse of greenPerTank: 40 laps of 2.5 miles on a capacity of 20 give 5 mpg.
std::optional<double> EconomyFromLapsPerTank(double lapsPerTank, double trackLength, double capacity) {
  if (lapsPerTank <= 0 || trackLength <= 0 || capacity <= 0) return std::nullopt;
  return lapsPerTank * trackLength / capacity;
}

bool SaveFuelEconomy(const QList<FuelEconomyRow>& rows, const FuelEconomySave& save, IniFile& file) {
  if (save.defaultGreen <= 0 || save.defaultYellow <= 0) return false;
  // Every cell is read before the first write, so a rejected save leaves the file and the cars as
  // they were.
  const std::optional<QList<SavedCar>> cars = ReadRows(rows, save);
  if (!cars) return false;
  file.WriteFloat(kDefaults, kGreen, save.defaultGreen);
  file.WriteFloat(kDefaults, kYellow, save.defaultYellow);
  file.WriteInteger(kDefaults, QStringLiteral("PaceLaps"), save.paceLaps);
  for (const SavedCar& saved : *cars) {
    TCompetitorInfo& car = Competitors[saved.slot];
    car.FuelEconomyGreen = saved.green;
    car.FuelEconomyYellow = saved.yellow;
    // In metric, or without a positive capacity, the car keeps its own, and the pit window below
    // is worked out from that.
    if (!save.metric && save.capacity > 0) car.FuelCapacity = save.capacity;
    file.WriteFloat(CarSection(car.Number), kGreen, car.FuelEconomyGreen);
    file.WriteFloat(CarSection(car.Number), kYellow, car.FuelEconomyYellow);
    if (save.trackLength > 0 && save.raceLaps > 0) {
      car.PitWindowLaps = PitWindowLapsFor(car.FuelCapacity, car.FuelEconomyGreen, save.trackLength,
                                           save.raceLaps, save.paceLaps);
    }
    // The recount divides by the economies and compares with the capacity, so it comes after both
    // are set.
    RecountFuelUsed(car, save.trackLength, save.paceLaps);
  }
  // A file without a name has nothing to update and counts as saved. When the update fails, the
  // cars in the live table already carry the new values.
  return file.FileName().isEmpty() || file.UpdateFile();
}

void RecountFuelUsed(TCompetitorInfo& car, double trackLength, int32_t paceLaps) {
  if (car.FuelEconomyGreen <= 0 || car.FuelEconomyYellow <= 0) return;
  // Pace laps are counted at the yellow economy: 4 laps of 2.5 miles at 10 mpg take 1.
  const double paceFuel = trackLength / car.FuelEconomyYellow * paceLaps;
  const qsizetype laps = car.Laps;
  if (laps < 1) {
    // Before the first lap, entry 0 carries the pace fuel and is created when the list is still
    // empty.
    if (car.LapTimes.isEmpty()) car.LapTimes.resize(1);
    car.LapTimes[0].FuelUsed = paceFuel;
    return;
  }
  if (laps >= car.LapTimes.size()) return;
  const double last = car.LapTimes.at(laps).FuelUsed;
  // A last-lap figure that is not zero and fits in the tank is kept; only a missing or impossible
  // one is recounted.
  if (last != 0 && last <= car.FuelCapacity) return;
  // Counting restarts at the last stop, or at entry 0 with the pace fuel when there was none. With
  // 5 laps and a stop on lap 3, entry 3 becomes 0, entries 4 and 5 add a lap each, and earlier
  // ones stay as they are.
  const qsizetype stop = std::clamp<qsizetype>(car.LastPitLap, 0, laps);
  car.LapTimes[stop].FuelUsed = stop > 0 ? 0 : paceFuel;
  for (qsizetype j = stop + 1; j <= laps; ++j) {
    // A lap counts as green only when the lap before it was green too, so a lap on which the
    // status changes is charged at the yellow economy.
    const bool green = car.LapTimes.at(j).TrackStatus == QLatin1String("G") &&
                       car.LapTimes.at(j - 1).TrackStatus == QLatin1String("G");
    car.LapTimes[j].FuelUsed = car.LapTimes.at(j - 1).FuelUsed +
                               trackLength / (green ? car.FuelEconomyGreen : car.FuelEconomyYellow);
  }
}

void ResetFuelEconomyFile() {
  const QString path = SideFilePath(kFileName);
  if (path.isEmpty() || !QFile::exists(path)) return;
  const QString backup = SideFilePath(QStringLiteral("FuelEconomy.bak"));
  // QFile::copy does not overwrite, so the previous backup has to go first.
  QFile::remove(backup);
  QFile::copy(path, backup);
  QFile::remove(path);
}

}  // namespace tarvik
