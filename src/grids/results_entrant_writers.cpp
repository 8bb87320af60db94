/*
 * Fills the cells about who enters and drives a car. Maker columns try a picture first and fall
 * back to text, handing the image back through the context's Picture pointer. The best-lap columns
 * first decide whether the car has a list of team drivers, then read either the current driver's
 * record or the car's own.
 */
#include "grids/results_entrant_writers.h"

#include "grids/maker_pictures.h"
#include "grids/results_formats.h"
#include "grids/results_writer_support.h"
#include "model/lap_deltas.h"

namespace tarvik::column_writers {

namespace {

// The maker's picture in the cell, else its name; a picture that does not load shows the name, or
// keeps the cell when told.
std::optional<QString> MakerCell(const ColumnContext& c, const QString& maker, bool keepCellOnFailure) {
  const MakerPicture picture = FindMakerPicture(maker);
  // Without a Picture target a loaded image cannot be handed over, so the name is shown instead.
  if (picture.Lookup == PictureLookup::Loaded && c.Picture) {
    *c.Picture = picture.Image;
    return QString();
  }
  if (picture.Lookup == PictureLookup::Broken && keepCellOnFailure) return std::nullopt;
  return maker.trimmed();
}

// The team driver whose display name is the car's driver, or none (no best lap of its own yet).
const TTeamDriver* CurrentDriver(const TCompetitorInfo& car) {
  for (const TTeamDriver& driver : car.TeamDrivers) {
    if (driver.DisplayName == car.Driver) return &driver;
  }
  return nullptr;
}

// Both parts are needed: without a driver name there is nothing to match against the list, and the
// car's own best lap is used.
bool UsesTeamDrivers(const TCompetitorInfo& car) {
  return !car.TeamDrivers.isEmpty() && !car.Driver.isEmpty();
}

}  // namespace

std::optional<QString> TeamName(const ColumnContext& c) { return c.Car.TeamName.trimmed(); }

std::optional<QString> Sponsor(const ColumnContext& c) { return c.Car.Sponsor.trimmed(); }

std::optional<QString> Make(const ColumnContext& c) { return MakerCell(c, c.Car.Make, false); }

std::optional<QString> Engine(const ColumnContext& c) { return MakerCell(c, c.Car.Engine, true); }

std::optional<QString> DriverId(const ColumnContext& c) {
  const QString id = QString::number(c.Car.DriverIndex);
  const QList<QString>& fields = c.Car.EntryFields;
  // Field 1 is shown before the index when the two differ: "27" with index 5 gives "27/5". Equal
  // values appear once.
  if (fields.size() >= 2 && fields[1] != id) return fields[1] + u'/' + id;
  return id;
}

std::optional<QString> License(const ColumnContext& c) {
  return GetDriverClassification(c.Car, c.Car.Driver);
}

std::optional<QString> DriverFastLap(const ColumnContext& c) {
  if (UsesTeamDrivers(c.Car)) {
    const TTeamDriver* driver = CurrentDriver(c.Car);
    // A listed car whose driver is not found or has no lap stays blank. Falling back to the car's
    // best could credit this driver with a teammate's lap.
    return driver && driver->FastLap >= 1 ? QString::number(driver->FastLap) : QString();
  }
  return c.Car.FastLap > 0 ? QString::number(c.Car.FastLap) : QString();
}

std::optional<QString> DriverFastTime(const ColumnContext& c) {
  if (UsesTeamDrivers(c.Car)) {
    const TTeamDriver* driver = CurrentDriver(c.Car);
    if (!driver || driver->FastLapTime <= 0 || IsNoTime(driver->FastLapTime)) return QString();
    return TimeText(driver->FastLapTime, c);
  }
  return IsNoTime(c.Car.FastTime) ? QString() : TimeText(c.Car.FastTime, c);
}

}  // namespace tarvik::column_writers
