#pragma once
// The best splits grid without its window: the header row, the copy of the "FastestSplits" table into
// the grid's cells (times, speeds, deltas and ranks in the session's formats), the column widths the
// options leave visible, the sort field of a header and the hint of a cell.
//
// Layout: column 0 the hidden row number, 1 "Pos", 2 "Nr", 3 "Driver", 4 "Theoretical", 5 "Delta",
// 6 "FL-OL", then one group of columns per section of the section list, and "Engine" last.
#include <QList>
#include <QString>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "reports/best_splits_table.h"

namespace tarvik {

inline constexpr int kBestSplitsFirstSectionCol = 7;

// The options of the window that decide what the grid shows.
struct BestSplitsGridOptions {
  bool AverageTimes = false;
  bool SortByIndividualSections = false;
  bool ShowAsSpeed = false;
  bool VsP1 = false;
  bool VsCar = false;
  bool Engine = true;
  bool HideDeltas = false;
  bool HideSectionRank = false;
  bool HideSectionTimes = false;
  bool IncludeLap = false;  // checked and visible
  bool IncludeElapsedTime = false;
  bool IncludeTOD = false;
  bool StandardSections = true;
  bool IntermediateSections = false;
  bool PitSections = false;
  bool SpeedTraps = false;
  bool LogicalSections = false;
  bool CustomSections = false;
};

// Columns per section group: 7 with "Average Times", else 6.
int BestSplitsSectionColumns(bool averageTimes);

// Writes the header row for the table's sections and sets the column count ("Engine" last).
void WriteBestSplitsHeader(GridCells& cells, const BestSplitsTable& table,
                           const BestSplitsGridOptions& options, bool deltaPercentage);
// Turns every "Delta" header into "Delta %" (and "FL-OL" into "FL-OL %") or back, as the "Delta %"
// setting says; nothing when the header already follows it.
void FollowDeltaPercentage(GridCells& cells, bool deltaPercentage);

// Copies the table's records into the body rows. Cells a record does not write keep their text.
// Returns false, having stopped, when the table lacks a section of the track (it must be rebuilt).
bool FillBestSplitsGrid(GridCells& cells, BestSplitsTable& table, const BestSplitsGridOptions& options);

// The column widths after sizing: `widths` as they are, `textWidth` the grid font's width of a text.
QList<int> BestSplitsColumnWidths(const GridCells& cells, QList<int> widths,
                                  const BestSplitsGridOptions& options, bool reset,
                                  const std::function<int(const QString&)>& textWidth);

// The table field a double-click on the header of `col` sorts by; empty for none.
QString BestSplitsSortField(int col, const BestSplitsGridOptions& options);

// The car number of a body cell: the group's "Nr" column in the section-rank layout, else column 2.
QString BestSplitsCarNumber(const GridCells& cells, int col, int row, const BestSplitsGridOptions& options);

// The hint of a body cell of a section group: the car, the section time and where it was set; empty
// for other cells, for averages and in the database mode.
QString BestSplitsHint(const GridCells& cells, int col, int row, const BestSplitsGridOptions& options,
                       bool useDatabase);

}  // namespace tarvik
