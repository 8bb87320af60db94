#pragma once
// The best lap grid without its window: the header row (lap mode, for a track of fewer than two split
// sections, or section mode with three columns per section: time, gap, rank), the column widths that
// hide what the options leave out, the copy of the "FastestLaps" table into the cells in the session's
// formats, and the sort field of a header. Every cell is found by its column's header.
#include <QList>
#include <QString>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "reports/best_lap_table.h"

namespace tarvik {

inline constexpr int kBestLapFirstSectionCol = 6;

struct BestLapGridOptions {
  bool ShowAsSpeed = false;
  bool ShowByDrivers = false;
  bool Engine = false;
  bool HideSectionTimes = false;
  bool HideDeltas = false;
  bool HideSectionRank = false;
  bool StandardSections = true;
  bool CustomSections = false;
  bool TrapSpeedSections = false;
  bool IntermediateSections = false;
};

// The grid shows sections when the track has at least two split sections.
bool BestLapSectionMode();

// Writes the header row and sets the column count.
void WriteBestLapHeader(GridCells& cells, const BestLapGridOptions& options, bool deltaPercentage);
// Whether the header row still says "Delta" or "Delta %" as the setting now asks.
bool HeaderFollowsDeltaPercentage(const GridCells& cells, bool deltaPercentage);

// The widths of the columns by their headers; `textWidth` is the grid font's width of a text.
QList<int> BestLapColumnWidths(const GridCells& cells, const BestLapGridOptions& options,
                               const std::function<int(const QString&)>& textWidth);

// Copies the shown records (a best time above 0 and below 36,000,000) into the body rows, in the
// table's order. Returns false, having stopped, when a section of the track has no fields in the table
// (it must be built again).
bool FillBestLapGrid(GridCells& cells, BestLapTable& table, const BestLapGridOptions& options,
                     bool deltaPercentage);

// The table field a double-click on the header of `col` sorts by; empty for none.
QString BestLapSortField(const GridCells& cells, const BestLapTable& table, int col);

}  // namespace tarvik
