#pragma once
// Docking at the right edge of a holder, beside its contents rather than on a tab: the running order's
// "Dock to Main" (the main window's client area) and "Dock to Results" (the panel of the results grid
// and the map). The holder lays its contents out in a row; a docked window takes the end of the row,
// at its own width, with the splitter bar on its left. Dragging the bar sideways and letting it go
// moves the bar, and the holder's owner gives the window the room right of it.
#include <QPointer>
#include <QWidget>

namespace tarvik {

class TDockableForm;

class EdgeSplitter : public QWidget {
  Q_OBJECT

 public:
  explicit EdgeSplitter(QWidget* parent = nullptr);

 signals:
  // The bar was let go where the drag left it (its left edge, in its holder).
  void Moved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int pressed_at_ = -1;  // the pointer's x in the holder at the press; -1 while not dragging
  int pressed_left_ = 0;
};

// The bar's width, and the narrowest a docked window gets.
constexpr int kEdgeSplitterWidth = 3;
constexpr int kEdgeDockMinimumWidth = 40;

// Makes the widget a right-edge holder: its contents fill a row whose right end takes a docked window.
void MakeRightEdgeHolder(QWidget& holder, QWidget& contents);

// Docks the window at the right end of the holder's row (leaving any tab or other holder first), as
// wide as `width`, with the bar on its left; both are shown.
void DockAtRightEdge(TDockableForm& window, QWidget& holder, EdgeSplitter& splitter, int width);

// The holder the window is docked at the right edge of, or none.
QWidget* RightEdgeHolder(const TDockableForm& window, const EdgeSplitter* splitter);

// Gives a window docked at the right edge of its holder the room right of the bar, where the bar was
// let go.
void FitRightOfSplitter(TDockableForm& window, const EdgeSplitter& splitter);

}  // namespace tarvik
