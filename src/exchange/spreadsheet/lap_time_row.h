#pragma once
// The lap-time export: one row of the car list (a car, its worksheet and its column cells) and the
// writer that puts one of the car's laps into that worksheet, lap n rows below the cells.
#include <QString>
#include <QStringList>

#include "exchange/spreadsheet/sheet_writer.h"
#include "model/competitor_records.h"

namespace tarvik {

struct TLapTimeSettings {
  bool Enabled = false;
  QString CarNumber;  // the check box's caption
  QString Sheet = QStringLiteral("Select");
  QString CarNrCell = QStringLiteral("A1");
  QString LapCell = QStringLiteral("B1");
  QString LapTimeCell = QStringLiteral("C1");
  QString FlagCell = QStringLiteral("E1");
  QString CrossingCell = QStringLiteral("D1");
  QString DriverCell = QStringLiteral("F1");
  QString ElapsedTimeCell = QStringLiteral("G1");
  QString RankCell = QStringLiteral("H1");
  QString DiffCell = QStringLiteral("I1");
  QString GapCell = QStringLiteral("J1");
  QStringList SectionTimes;  // one cell per track section, "S01" first
  int32_t LastLapUpdated = 0;
};

// Appends `lap` of the row's car; false (nothing appended) when the row's sheet is not in `sheetNames`.
bool AppendLapTimes(SheetWriter& writer, const TLapTimeSettings& row, const TLapTimes& lap,
                    const QStringList& sheetNames, bool lapTimeMinutes);

// The laps of a listed car still to write: from the row's last written lap (written again, harmless)
// to the car's last lap with a time; numbers a lap record that has none. Empty when the car is not in
// the table or has no lap beyond the row's last.
QList<int32_t> LapsToExport(const TLapTimeSettings& row, bool fromFirstLap);

}  // namespace tarvik
