#pragma once
// The mouse on a string grid as the user drives it: presses, releases, double-clicks and moves sent to
// the view (or, for row 0, to the frozen header row) at the middle of a cell on screen.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include "common/widgets/string_grid.h"

namespace tarvik::test {

// The widget that takes the mouse over a cell, and the cell's middle in its coordinates.
inline std::pair<QWidget*, QPoint> CellTarget(StringGrid& grid, int col, int row) {
  const QRect cell = grid.CellRect(col, row);
  QWidget* target = row == 0 && grid.FixedRows() > 0 ? grid.horizontalHeader()->viewport() : grid.viewport();
  return {target, target->mapFrom(&grid, cell.center())};
}

inline void SendMouse(QWidget& target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, target.mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(&target, &event);
}

inline void ClickCell(StringGrid& grid, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton) {
  const auto [target, at] = CellTarget(grid, col, row);
  SendMouse(*target, QEvent::MouseButtonPress, at, button, modifiers);
  SendMouse(*target, QEvent::MouseButtonRelease, at, button, modifiers);
}

// The mouse moved over the cell, no button held (as it moves over a hint).
inline void HoverCell(StringGrid& grid, int col, int row) {
  const auto [target, at] = CellTarget(grid, col, row);
  QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

inline void DoubleClickCell(StringGrid& grid, int col, int row) {
  const auto [target, at] = CellTarget(grid, col, row);
  SendMouse(*target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
  SendMouse(*target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
  SendMouse(*target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
  SendMouse(*target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
}

}  // namespace tarvik::test
