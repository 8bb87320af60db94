#pragma once
// The trap speed grid without its window: the column layout (the hidden row number, "P", "Nr",
// "Driver", "Best Time", "TopSpeed" when there is more than one trap or the rows are sorted by it, six
// columns per shown trap: time as speed, "Delta", "R", "Lap", "Elapsed", "TOD", and "Engine" last), the
// copy of the "TrapSpeed" table into the cells in the session's formats, the column widths and the
// sort field of a header.
#include <QList>
#include <QString>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "reports/trap_speed_table.h"

namespace tarvik {

struct TrapSpeedGridOptions {
  bool SortByTopSpeed = false;
  bool ShowPitTraps = false;
  bool IncludeLap = false;
  bool IncludeElapsedTime = false;
  bool IncludeTOD = false;
  bool Engine = true;
};

enum class TrapColumnPart { Fixed, TopSpeed, Time, Delta, Rank, Lap, Elapsed, Tod, Engine };

// One grid column: its header, what it shows, and the trap position of a trap column.
struct TrapSpeedColumn {
  QString Header;
  TrapColumnPart Part = TrapColumnPart::Fixed;
  int Trap = -1;
};

// The columns for the table's traps and the options (at least 5).
QList<TrapSpeedColumn> TrapSpeedColumns(const TrapSpeedTable& table, const TrapSpeedGridOptions& options);

// Writes the header row and sets the column count.
void WriteTrapSpeedHeader(GridCells& cells, const QList<TrapSpeedColumn>& columns);

// Copies the table's records (its order and filter) into the body rows. Returns false, having stopped,
// when a shown trap of the track has no fields in the table (it must be built again).
bool FillTrapSpeedGrid(GridCells& cells, const TrapSpeedTable& table, const QList<TrapSpeedColumn>& columns,
                       const TrapSpeedGridOptions& options);

// The widths of the columns; `textWidth` is the grid font's width of a text.
QList<int> TrapSpeedColumnWidths(const GridCells& cells, const QList<TrapSpeedColumn>& columns,
                                 const TrapSpeedGridOptions& options,
                                 const std::function<int(const QString&)>& textWidth);

// The table field a double-click on the header of `col` sorts by; empty for the hidden column.
QString TrapSpeedSortField(const QList<TrapSpeedColumn>& columns, int col);

// The rank column of the trap group `col` belongs to, -1 for a column of no trap.
int TrapRankColumn(const QList<TrapSpeedColumn>& columns, int col);

}  // namespace tarvik
