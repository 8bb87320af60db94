/*
 * Fits column widths by measuring texts in the grid's own font. Both functions start from a least
 * width per column, raise it to the widest text found and add the margin when they set the result,
 * so a current width has its margin taken off before it is compared.
 */
#include "common/widgets/grid_column_fit.h"

#include <QFontMetrics>
#include <QTableView>

#include "common/widgets/string_grid.h"
#include "platform/mem_table_model.h"

namespace tarvik {

void AutoSizeGridColumns(StringGrid& grid, int margin, bool shrink, bool includeHeader) {
  const QFontMetrics metrics(grid.font());
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (grid.ColWidth(col) <= 0) continue;
    // Without shrink the present width is the floor: 100 wide with a margin of 10 starts at 90 and
    // ends at 100 or more.
    int width = shrink ? 0 : grid.ColWidth(col) - margin;
    for (int row = includeHeader ? 0 : 1; row < grid.RowCount(); ++row) {
      width = std::max(width, metrics.horizontalAdvance(grid.Cell(col, row)));
    }
    grid.SetColWidth(col, width <= 0 ? 0 : width + margin);
  }
}

void AutoSizeDBGridColumns(QTableView& grid, int margin, bool shrink, bool titles) {
  const auto* model = qobject_cast<const MemTableModel*>(grid.model());
  if (model && !model->Table()) model = nullptr;
  const int columns = grid.model() ? grid.model()->columnCount() : 0;
  const QFontMetrics metrics(grid.font());
  QList<int> widths(columns, 0);
  for (int col = 0; col < columns; ++col) {
    const int labelWidth =
        metrics.horizontalAdvance(grid.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
    if (shrink) {
      widths[col] = titles ? labelWidth : 0;
    } else if (model && grid.columnWidth(col) > 0) {
      // Takes off what the last loop adds: 80 wide with a margin of 10 gives 65, which becomes 80
      // again.
      widths[col] = std::max(labelWidth, grid.columnWidth(col) - margin - 5);
    }
  }
  if (model) {
    const MemTable& table = *model->Table();
    for (int record = 1; record <= table.RecordCount(); ++record) {
      const int row = table.RowOfRecord(record);
      for (int col = 0; col < columns; ++col) {
        if (grid.columnWidth(col) <= 0) {
          // Drops the label width entered above, which would otherwise bring a hidden column back.
          widths[col] = 0;
          continue;
        }
        const QString text = MemTableModel::DefaultText(table.FieldDef(col).type, table.Value(row, col));
        widths[col] = std::max(widths[col], metrics.horizontalAdvance(text));
      }
    }
  }
  for (int col = 0; col < columns; ++col)
    grid.setColumnWidth(col, widths[col] < 1 ? 0 : widths[col] + margin + 5);
}

}  // namespace tarvik
