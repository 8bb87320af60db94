/*
 * Builds CSV lines from a string grid's cells or a data grid's table, passing each text through
 * CsvCell and leaving hidden columns out before the commas are joined in. SaveGridToCSV reads the
 * widths from the grid and writes the lines to a file.
 */
#include "common/widgets/grid_csv.h"

#include "common/csv_file.h"
#include "common/widgets/string_grid.h"

namespace tarvik {

QStringList GridCsvLines(const GridCells& cells, const QList<int>& colWidths) {
  QStringList lines;
  for (int row = 0; row < cells.RowCount(); ++row) {
    QStringList line;
    // A column missing from colWidths counts as 1 wide and is written.
    for (int col = 0; col < cells.ColCount(); ++col)
      if (colWidths.value(col, 1) > 0) line.append(CsvCell(cells.Cell(col, row), true));
    lines.append(line.join(QLatin1Char(',')));
  }
  return lines;
}

QStringList TableCsvLines(const MemTable& table, const QList<DBGridColumn>& columns,
                          const DBGridCellTexts& shown) {
  QStringList header;
  for (const DBGridColumn& column : columns)
    if (column.ScreenWidth > 0) header.append(CsvCell(DBGridColumnLabel(table, column), true));
  QStringList lines{header.join(QLatin1Char(','))};
  // `shown` is called without a test, so it must be set when there are records and shown columns.
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    QStringList line;
    for (const DBGridColumn& column : columns)
      if (column.ScreenWidth > 0) line.append(CsvCell(shown(recNo, column.Field), true));
    lines.append(line.join(QLatin1Char(',')));
  }
  return lines;
}

QList<int> GridColumnWidths(const StringGrid& grid) {
  QList<int> widths;
  for (int col = 0; col < grid.ColCount(); ++col) widths.append(grid.ColWidth(col));
  return widths;
}

void SaveGridToCSV(const StringGrid& grid, const QString& fileName) {
  WriteCsvFile(fileName, GridCsvLines(grid.Cells(), GridColumnWidths(grid)));
}

}  // namespace tarvik
