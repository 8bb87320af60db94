#pragma once
// A line of a data grid as its user reads it, in CSV form: the titles (row -1) or a row's cell texts
// of the columns the grid shows, quoted as the program's CSV files quote them.
#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

#include "common/csv_file.h"

namespace tarvik::test {

inline QString ShownTableLine(const QTableView& grid, int row) {
  const QAbstractItemModel& model = *grid.model();
  QStringList cells;
  for (int column = 0; column < model.columnCount(); ++column) {
    if (grid.isColumnHidden(column) || grid.columnWidth(column) <= 0) continue;
    cells << CsvCell(row < 0 ? model.headerData(column, Qt::Horizontal).toString()
                             : model.index(row, column).data().toString(),
                     true);
  }
  return cells.join(u',');
}

}  // namespace tarvik::test
