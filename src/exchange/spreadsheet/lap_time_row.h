#pragma once
// The lap-time export: one row of the car list (a car, its worksheet and its column cells) and the
// writer that puts one of the car's laps into that worksheet, lap n rows below the cells.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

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
  int32_t LastLapStored = 0;  // the last lap written when the workbook was last saved to its file
};

// The name of the track section that section cell `k` (from 0) writes: "S01", "S02"...
QString SectionColumnName(qsizetype k);

// Where a row's laps go, worked out once for all the laps of a pass: the worksheet's number (0 when the
// row's sheet is not in the workbook), the cell of lap 0 of each cell edit that holds an address (car
// number, lap, lap time, flag, crossing, driver, elapsed time, rank, diff, gap), and each section cell
// with the index of its track section; the names of section cells whose section the track does not
// have are kept apart.
struct LapTimeLayout {
  struct Cell {
    int32_t row = 0;
    int32_t column = 0;
  };
  int32_t sheet = 0;
  std::array<std::optional<Cell>, 10> cells;
  QList<std::pair<Cell, qsizetype>> sections;
  QStringList missingSections;
};
LapTimeLayout LayOutLapTimes(const TLapTimeSettings& row, const QStringList& sheetNames);

// Appends `lap` of the row's car, lap n rows below the cells of the layout.
void AppendLapTimes(SheetWriter& writer, const TLapTimeSettings& row, const LapTimeLayout& layout,
                    const TLapTimes& lap, bool lapTimeMinutes);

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
