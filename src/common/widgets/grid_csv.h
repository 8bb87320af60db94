#pragma once
// A grid as a CSV file, as the grid shows it: one line per row under the grid's own headers, every
// column wider than 0 (a hidden column, the first included, is left out), each cell's text as shown.
// Cells are quoted and made formula-safe as CsvCell does.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/widgets/grid_cells.h"
#include "common/widgets/grid_printing.h"

namespace tarvik {

class StringGrid;

// colWidths[c] is column c's width (a missing entry counts as shown).
QStringList GridCsvLines(const GridCells& cells, const QList<int>& colWidths);

// Raises CsvFileError when the file cannot be written.
void SaveGridToCSV(const StringGrid& grid, const QString& fileName);

// A data grid's table: its shown columns (wider than 0) under their labels, each record's cells as
// `shown` gives them, in the grid's record order.
QStringList TableCsvLines(const MemTable& table, const QList<DBGridColumn>& columns,
                          const DBGridCellTexts& shown);

// The widths of the grid's columns, in column order.
QList<int> GridColumnWidths(const StringGrid& grid);

}  // namespace tarvik
