#pragma once
// Where a text stands in a cell of the main window's grids: 5 pixels in from the left or the right
// edge, centred, or right-aligned without starting left of the cell (a text wider than its cell keeps
// its start in view).
#include <QRect>
#include <algorithm>

namespace tarvik {

enum class CellAlign { Left, Right, Centre, RightClamped };

// The left edge of a text `width` pixels wide aligned in the cell.
inline int CellTextLeft(const QRect& cell, int width, CellAlign align) {
  switch (align) {
    case CellAlign::Left:
      return cell.left() + 5;
    case CellAlign::Right:
      return cell.right() + 1 - width - 5;
    case CellAlign::RightClamped:
      return std::max(cell.right() + 1 - width - 5, 1);
    case CellAlign::Centre:
      break;
  }
  return cell.left() + (cell.width() - width) / 2;
}

}  // namespace tarvik
