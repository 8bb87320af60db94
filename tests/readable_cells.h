#pragma once
// Whether the text of every cell a grid shows stands out from its background by the readable contrast
// ratio, read from a picture of the grid as painted: a cell's most frequent colour is its background,
// the next its text. Text drawn without smoothing (PlainText) paints exactly its colour.
#include <QHash>
#include <QImage>
#include <QTableView>
#include <algorithm>

#include "common/colours.h"
#include "common/widgets/string_grid.h"

namespace tarvik::test {

// A cell as it stands in the picture, with its text.
struct ShownCell {
  QRect rect;
  QString text;
};

// The colours inside a cell (its border left out), the most frequent first.
inline QList<std::pair<QRgb, int>> CellColours(const QImage& picture, const QRect& cell) {
  QHash<QRgb, int> counts;
  for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
    for (int x = cell.left() + 1; x < cell.right(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
  }
  QList<std::pair<QRgb, int>> colours;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) colours.append({it.key(), it.value()});
  std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return colours;
}

inline TColor FromRgb(QRgb rgb) { return QColorToColor(QColor::fromRgb(rgb)); }

// "text: background on ink (ratio)" for each cell with text whose two main colours stand apart by less
// than the readable contrast ratio.
inline QStringList UnreadableCells(const QImage& picture, const QList<ShownCell>& cells) {
  QStringList unreadable;
  for (const ShownCell& cell : cells) {
    if (cell.rect.width() < 4 || cell.rect.height() < 4 || cell.text.trimmed().isEmpty()) continue;
    const QList<std::pair<QRgb, int>> colours = CellColours(picture, cell.rect.intersected(picture.rect()));
    if (colours.size() < 2) continue;
    const TColor background = FromRgb(colours[0].first);
    const TColor ink = FromRgb(colours[1].first);
    const double ratio = ContrastRatio(background, ink);
    if (ratio < kReadableContrastRatio)
      unreadable << QStringLiteral("%1: %2 on %3 (%4)")
                        .arg(cell.text)
                        .arg(background, 6, 16, QLatin1Char('0'))
                        .arg(ink, 6, 16, QLatin1Char('0'))
                        .arg(ratio, 0, 'f', 2);
  }
  return unreadable;
}

// The widget's text, drawn without smoothing from now on.
inline void PlainText(QWidget& widget) {
  QFont plain = widget.font();
  plain.setStyleStrategy(QFont::NoAntialias);
  widget.setFont(plain);
}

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
