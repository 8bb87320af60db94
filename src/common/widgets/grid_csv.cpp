#include "common/widgets/grid_csv.h"

#include "common/csv_file.h"
#include "common/widgets/string_grid.h"

namespace tarvik {

QStringList GridCsvLines(const GridCells& cells, const QList<int>& colWidths) {
  QStringList lines;
  for (int row = 0; row < cells.RowCount(); ++row) {
    QString line = CsvCell(cells.Cell(0, row), true);
    for (int col = 1; col < cells.ColCount(); ++col)
      if (colWidths.value(col, 1) > 0) line += QLatin1Char(',') + CsvCell(cells.Cell(col, row), true);
    lines.append(line);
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
