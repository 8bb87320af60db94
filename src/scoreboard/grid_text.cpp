/*
 * Joins a grid's cells row by row into one text, with the separator and the cell treatment as the
 * only differences between the two forms.
 */
#include "scoreboard/grid_text.h"

#include <QStringList>

#include "common/csv_file.h"
#include "common/widgets/grid_cells.h"

namespace tarvik {
namespace {

// Fixes the second argument, because JoinedRows takes a function of one text.
QString CsvTextCell(const QString& text) { return CsvCell(text, true); }

QString JoinedRows(const GridCells& cells, QChar separator, QString (*field)(const QString&)) {
  QString text;
  for (int row = 0; row < cells.RowCount(); ++row) {
    QStringList fields;
    for (int col = 0; col < cells.ColCount(); ++col) fields.append(field(cells.Cell(col, row)));
    // The last row ends in a line break too.
    text += fields.join(separator) + QStringLiteral("\r\n");
  }
  return text;
}

QString Plain(const QString& text) { return text; }

}  // namespace

QString GridCsvText(const GridCells& cells) { return JoinedRows(cells, u',', &CsvTextCell); }
QString GridTabText(const GridCells& cells) { return JoinedRows(cells, u'\t', &Plain); }

}  // namespace tarvik
