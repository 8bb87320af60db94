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

// Which laps of a listed car a pass writes, each up to the car's last lap with a time:
// - NewLaps (the timer): from the row's last written lap (written again, harmless), when the car has a
//   lap beyond it;
// - AllLaps ("Update All Laps"): from lap 1;
// - Refresh ("Refresh"): from lap 1, when the car has a lap beyond the row's last written one.
enum class LapTimePass { NewLaps, AllLaps, Refresh };

// The laps of a listed car that `pass` writes; numbers a lap record that has none. Empty when the car is
// not in the table.
QList<int32_t> LapsToExport(const TLapTimeSettings& row, LapTimePass pass);

}  // namespace tarvik
