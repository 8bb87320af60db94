/*
 * Docks a window at the right edge of a holder's row layout, behind a splitter bar. Dragging moves
 * only the bar, and the release emits Moved; the window's width changes when FitRightOfSplitter is
 * called. A holder without a box layout, which MakeRightEdgeHolder provides, is left untouched.
 */
#include "common/widgets/edge_dock.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <algorithm>

#include "common/widgets/dockable_form.h"

namespace tarvik {

EdgeSplitter::EdgeSplitter(QWidget* parent) : QWidget(parent) {
  setFixedWidth(kEdgeSplitterWidth);
  setCursor(Qt::SplitHCursor);
  hide();
}

void EdgeSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Measured in the parent's coordinates, because the bar's own shift as it moves.
  pressed_at_ = mapToParent(event->position().toPoint()).x();
  pressed_left_ = x();
}

void EdgeSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_at_ < 0 || !parentWidget()) return;
  // The bar stays inside its holder and leaves the docked window its narrowest width.
  const int left = pressed_left_ + mapToParent(event->position().toPoint()).x() - pressed_at_;
  // A holder too narrow for both would give a negative bound, and std::clamp needs its upper bound
  // no lower than 0.
  const int rightmost = std::max(0, parentWidget()->width() - width() - kEdgeDockMinimumWidth);
  move(std::clamp(left, 0, rightmost), y());
}

void EdgeSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_at_ < 0) return;
  mouseMoveEvent(event);
  pressed_at_ = -1;
  emit Moved();
}

void MakeRightEdgeHolder(QWidget& holder, QWidget& contents) {
  auto* row = new QHBoxLayout(&holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(&contents, 1);
}

void DockAtRightEdge(TDockableForm& window, QWidget& holder, EdgeSplitter& splitter, int width) {
  auto* row = qobject_cast<QBoxLayout*>(holder.layout());
  if (!row) return;
  if (window.parentWidget() != &holder) {
    window.LeaveTab();
    window.setParent(&holder, Qt::Widget);
  }
  if (splitter.parentWidget() != &holder) splitter.setParent(&holder);
  // Removing and appending both restores the order contents, bar, window even when they were
  // already docked here.
  row->removeWidget(&splitter);
  row->removeWidget(&window);
  row->addWidget(&splitter);
  row->addWidget(&window);
  window.setFixedWidth(std::max(width, kEdgeDockMinimumWidth));
  splitter.show();
  window.show();
}

QWidget* RightEdgeHolder(const TDockableForm& window, const EdgeSplitter* splitter) {
  if (!splitter || !window.Docked() || window.DockSite()) return nullptr;
  QWidget* holder = window.parentWidget();
  return holder == splitter->parentWidget() ? holder : nullptr;
}

void FitRightOfSplitter(TDockableForm& window, const EdgeSplitter& splitter) {
  const QWidget* holder = RightEdgeHolder(window, &splitter);
  if (!holder) return;
  // In a holder 1000 wide, a bar 5 wide at x 700 leaves 295, unless the minimum is larger.
  window.setFixedWidth(std::max(holder->width() - splitter.x() - splitter.width(), kEdgeDockMinimumWidth));
}

}  // namespace tarvik
