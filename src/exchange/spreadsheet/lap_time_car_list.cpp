#include "exchange/spreadsheet/lap_time_car_list.h"

#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {
namespace {

QString CarSection(qsizetype row) { return "Car_" + QString::number(row); }

}  // namespace

bool AddCarToList(QList<TLapTimeSettings>& rows, const QString& number) {
  if (number.isEmpty()) return false;
  if (std::any_of(rows.begin(), rows.end(),
                  [&](const TLapTimeSettings& row) { return row.CarNumber == number; }))
    return false;
  TLapTimeSettings row;
  row.CarNumber = number;
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) row.SectionTimes.append(QString());
  rows.append(row);
  return true;
}

void EditCarNumber(TLapTimeSettings& row, const QString& number) {
  if (row.CarNumber == number) return;
  row.CarNumber = number;
  row.LastLapUpdated = 0;
}

void SaveLapTimeCars(IniFile& ini, const QList<TLapTimeSettings>& rows) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QString section = CarSection(i);
    const TLapTimeSettings& row = rows[i];
    ini.WriteString(section, "RegNr", row.CarNumber);
    ini.WriteBool(section, "Enabled", row.Enabled);
    ini.WriteString(section, "Sheet", row.Sheet);
    ini.WriteString(section, "CarNrCell", row.CarNrCell);
    ini.WriteString(section, "LapCell", row.LapCell);
    ini.WriteString(section, "LapTimeCell", row.LapTimeCell);
    ini.WriteString(section, "FlagCell", row.FlagCell);
    ini.WriteString(section, "CrossingCell", row.CrossingCell);
  }
  if (ini.SectionExists(CarSection(rows.size()))) ini.EraseSection(CarSection(rows.size()));
}

QList<TLapTimeSettings> LoadLapTimeCars(const IniFile& ini) {
  QList<TLapTimeSettings> rows;
  for (qsizetype i = 0; ini.SectionExists(CarSection(i)); ++i) {
    const QString section = CarSection(i);
    if (!AddCarToList(rows, ini.ReadString(section, "RegNr", QString()))) continue;
    TLapTimeSettings& row = rows.last();
    row.Enabled = ini.ReadBool(section, "Enabled", row.Enabled);
    row.Sheet = ini.ReadString(section, "Sheet", row.Sheet);
    row.CarNrCell = ini.ReadString(section, "CarNrCell", row.CarNrCell);
    row.LapCell = ini.ReadString(section, "LapCell", row.LapCell);
    row.LapTimeCell = ini.ReadString(section, "LapTimeCell", row.LapTimeCell);
    row.FlagCell = ini.ReadString(section, "FlagCell", row.FlagCell);
    row.CrossingCell = ini.ReadString(section, "CrossingCell", row.CrossingCell);
  }
  return rows;
}

}  // namespace tarvik
