#pragma once
// A string grid as a CSV file: one line per row, the header row included; column 0 always, then
// every column wider than 0. Cells are quoted and made formula-safe as CsvCell does.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/widgets/grid_cells.h"

namespace tarvik {

class StringGrid;

// colWidths[c] is column c's width (a missing entry counts as shown).
QStringList GridCsvLines(const GridCells& cells, const QList<int>& colWidths);

// Raises CsvFileError when the file cannot be written.
void SaveGridToCSV(const StringGrid& grid, const QString& fileName);

// The widths of the grid's columns, in column order.
QList<int> GridColumnWidths(const StringGrid& grid);

}  // namespace tarvik
