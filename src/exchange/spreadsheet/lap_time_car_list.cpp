/*
 * Maintains the rows of the lap-time export and stores them in an ini file, one numbered section
 * per row. Saving numbers the sections from 0 without gaps, and loading stops at the first number
 * that is absent. Loaded rows pass through AddCarToList like added ones, so an empty or repeated
 * number is refused in both cases.
 */
#include "exchange/spreadsheet/lap_time_car_list.h"

#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {
namespace {

QString CarSection(qsizetype row) { return "Car_" + QString::number(row); }

// Every cell address of a row under its key, the section cells in one key (addresses hold no comma), so
// that each car writes into its own cells after a restart or a loaded settings file.
QList<std::pair<const char*, QString TLapTimeSettings::*>> CellKeys() {
  // Saving and loading both walk this table, so a cell listed here is handled in both directions.
  // Changing a key's text makes cells stored under the old key unreadable.
  return {{"CarNrCell", &TLapTimeSettings::CarNrCell},
          {"LapCell", &TLapTimeSettings::LapCell},
          {"LapTimeCell", &TLapTimeSettings::LapTimeCell},
          {"FlagCell", &TLapTimeSettings::FlagCell},
          {"CrossingCell", &TLapTimeSettings::CrossingCell},
          {"DriverCell", &TLapTimeSettings::DriverCell},
          {"ElapsedTimeCell", &TLapTimeSettings::ElapsedTimeCell},
          {"RankCell", &TLapTimeSettings::RankCell},
          {"DiffCell", &TLapTimeSettings::DiffCell},
          {"GapCell", &TLapTimeSettings::GapCell}};
}
const QString kSectionCellsKey = QStringLiteral("SectionTimes");

}  // namespace

bool AddCarToList(QList<TLapTimeSettings>& rows, const QString& number) {
  if (number.isEmpty()) return false;
  if (std::any_of(rows.begin(), rows.end(),
                  [&](const TLapTimeSettings& row) { return row.CarNumber == number; }))
    return false;
  TLapTimeSettings row;
  row.CarNumber = number;
  // The position in SectionTimes carries the meaning, so the empty cells are placeholders that
  // keep each section at its index.
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) row.SectionTimes.append(QString());
  rows.append(row);
  return true;
}

void EditCarNumber(TLapTimeSettings& row, const QString& number) {
  if (row.CarNumber == number) return;
  row.CarNumber = number;
  // With both at 0, LapsToExport finds the new car's laps from lap 1; the early return above keeps
  // the progress when the number did not change.
  row.LastLapUpdated = row.LastLapStored = 0;
}

void SaveLapTimeCars(IniFile& ini, const QList<TLapTimeSettings>& rows) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QString section = CarSection(i);
    const TLapTimeSettings& row = rows[i];
    ini.WriteString(section, "RegNr", row.CarNumber);
    ini.WriteBool(section, "Enabled", row.Enabled);
    ini.WriteString(section, "Sheet", row.Sheet);
    for (const auto& [key, cell] : CellKeys()) ini.WriteString(section, key, row.*cell);
    // Empty cells keep their place: "B2", "" and "D2" are stored as "B2,,D2".
    ini.WriteString(section, kSectionCellsKey, row.SectionTimes.join(u','));
  }
  // Erasing this one section is enough, because loading never looks past the first gap.
  if (ini.SectionExists(CarSection(rows.size()))) ini.EraseSection(CarSection(rows.size()));
}

QList<TLapTimeSettings> LoadLapTimeCars(const IniFile& ini) {
  QList<TLapTimeSettings> rows;
  for (qsizetype i = 0; ini.SectionExists(CarSection(i)); ++i) {
    const QString section = CarSection(i);
    // A refused section is skipped and reading goes on, so later rows move up and a row's index
    // can be lower than its section number.
    if (!AddCarToList(rows, ini.ReadString(section, "RegNr", QString()))) continue;
    TLapTimeSettings& row = rows.last();
    row.Enabled = ini.ReadBool(section, "Enabled", row.Enabled);
    row.Sheet = ini.ReadString(section, "Sheet", row.Sheet);
    // The current value is the default, so a key absent from the file leaves the new row's cell
    // unchanged.
    for (const auto& [key, cell] : CellKeys()) row.*cell = ini.ReadString(section, key, row.*cell);
    // The section cells kept, also those of sections the track has not announced yet at a start.
    const QString sectionCells = ini.ReadString(section, kSectionCellsKey, {});
    // Splitting an empty string would give one empty cell, which would add a section cell to a row
    // that has none.
    if (!sectionCells.isEmpty()) {
      const QStringList cells = sectionCells.split(u',');
      // With two track sections and four stored cells, two are overwritten and two appended; with
      // five track sections, the fifth stays empty.
      for (qsizetype k = 0; k < cells.size(); ++k) {
        if (k < row.SectionTimes.size())
          row.SectionTimes[k] = cells[k];
        else
          row.SectionTimes.append(cells[k]);
      }
    }
  }
  return rows;
}

}  // namespace tarvik
