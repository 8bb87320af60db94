#pragma once
// Whether the text of every cell a grid shows stands out from its background by the readable contrast
// ratio, read from a picture of the grid as painted (MeasureTextContrast of each cell). Text drawn
// without smoothing (PlainText) paints exactly its colour.
#include <QImage>
#include <QTableView>

#include "common/colours.h"
#include "common/widgets/string_grid.h"
#include "text_contrast.h"

namespace tarvik::test {

// A cell as it stands in the picture, with its text.
struct ShownCell {
  QRect rect;
  QString text;
};

// "text: background on ink (ratio)" for each cell with text whose two main colours stand apart by less
// than the readable contrast ratio.
inline QStringList UnreadableCells(const QImage& picture, const QList<ShownCell>& cells) {
  QStringList unreadable;
  for (const ShownCell& cell : cells) {
    if (cell.rect.width() < 4 || cell.rect.height() < 4 || cell.text.trimmed().isEmpty()) continue;
    // The cell's border is left out.
    const std::optional<TextContrast> contrast =
        MeasureTextContrast(picture, cell.rect.adjusted(1, 1, -1, -1));
    if (!contrast || contrast->ratio >= kReadableContrastRatio) continue;
    unreadable << QStringLiteral("%1: %2 on %3 (%4)")
                      .arg(cell.text)
                      .arg(contrast->background, 6, 16, QLatin1Char('0'))
                      .arg(contrast->text, 6, 16, QLatin1Char('0'))
                      .arg(contrast->ratio, 0, 'f', 2);
  }
  return unreadable;
}

// The widget's text, drawn without smoothing from now on.
inline void PlainText(QWidget& widget) { widget.setFont(Unsmoothed(widget.font())); }

// The cells of a string grid that are on screen, in the grid's own coordinates.
inline QList<ShownCell> ShownCells(const StringGrid& grid) {
  QList<ShownCell> cells;
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      const QRect rect = grid.CellRect(col, row);
      if (!rect.isEmpty()) cells.append({rect, grid.Cell(col, row)});
    }
  }
  return cells;
}

// The cells of a table view that are on screen (the style paints its titles), in the view's own
// coordinates.
inline QList<ShownCell> ShownCells(const QTableView& view) {
  QList<ShownCell> cells;
  const QAbstractItemModel& model = *view.model();
  for (int col = 0; col < model.columnCount(); ++col) {
    if (view.isColumnHidden(col)) continue;
    for (int row = 0; row < model.rowCount(); ++row) {
      const QRect rect = view.visualRect(model.index(row, col));
      if (rect.isEmpty() || !view.viewport()->rect().contains(rect.center())) continue;
      cells.append({QRect(view.viewport()->mapTo(&view, rect.topLeft()), rect.size()),
                    model.index(row, col).data().toString()});
    }
  }
  return cells;
}

}  // namespace tarvik::test
