#include "scoreboard/grid_text.h"

#include <QStringList>

#include "common/widgets/grid_cells.h"

namespace tarvik {
namespace {

QString CsvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
    return text;
  QString quoted = text;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString JoinedRows(const GridCells& cells, QChar separator, QString (*field)(const QString&)) {
  QString text;
  for (int row = 0; row < cells.RowCount(); ++row) {
    QStringList fields;
    for (int col = 0; col < cells.ColCount(); ++col) fields.append(field(cells.Cell(col, row)));
    text += fields.join(separator) + QStringLiteral("\r\n");
  }
  return text;
}

QString Plain(const QString& text) { return text; }

}  // namespace

QString GridCsvText(const GridCells& cells) { return JoinedRows(cells, u',', &CsvField); }
QString GridTabText(const GridCells& cells) { return JoinedRows(cells, u'\t', &Plain); }

}  // namespace tarvik
