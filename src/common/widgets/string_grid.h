#pragma once
// The program's one string grid: a table view over a GridCells store. Every cell text is kept in the
// store, also for cells scrolled out of view; only painting is limited to the visible cells. Cells
// are painted by the owning form's draw-cell handler when one is set (owner drawing), else as plain
// text. An owner-drawn body is painted in one pass on one painter, without the item view's style
// option and row panel per cell, which cost more than most cells on a full repaint. A first fixed row
// stays on screen above the scrolled rows; columns keep their data order when the user drags one to
// another place (the texts move with it).
#include <QRect>
#include <QTableView>
#include <functional>
#include <memory>

#include "common/widgets/grid_cells.h"

namespace tarvik {

// The state of a cell being painted (bit set).
enum GridDrawFlag : int { kGridSelected = 1, kGridFocused = 2, kGridFixed = 4 };
using GridDrawState = int;

// Paints cell (col, row) into rect.
using DrawCellHandler =
    std::function<void(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter)>;

class StringGridModel;

// The caption that reports a failure to draw a cell: "DrawCell error: ", the grid's name when given,
// " [", column, ",", row, " RECT(" and the cell's left, top, right and bottom, ")".
QString DrawCellErrorCaption(const QString& gridName, int col, int row, const QRect& rect);

class StringGrid : public QTableView {
  Q_OBJECT

 public:
  explicit StringGrid(QWidget* parent = nullptr);
  ~StringGrid() override;

  GridCells& Cells() { return cells_; }
  const GridCells& Cells() const { return cells_; }
  const QString& Cell(int col, int row) const { return cells_.Cell(col, row); }
  void SetCell(int col, int row, const QString& text) { cells_.SetCell(col, row, text); }

  int ColCount() const { return cells_.ColCount(); }
  int RowCount() const { return cells_.RowCount(); }
  void SetColCount(int count) { cells_.SetColCount(count); }
  void SetRowCount(int count) { cells_.SetRowCount(count); }

  // Fixed rows and columns are painted with kGridFixed and are not selectable. The first fixed row
  // (when there is one) stays above the scrolled rows; the fixed columns stay at the left while the
  // other columns scroll sideways, the first scrolled column right after them.
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int count);

  // A width of 0 hides the column.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int DefaultColWidth() const;
  void SetDefaultColWidth(int width);  // every column takes it
  // Moves a whole column, texts and width, the columns between shifting one place.
  void MoveColumn(int from, int to);
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int height);  // every row takes it

  int GridLineWidth() const { return showGrid() ? 1 : 0; }
  void SetGridLineWidth(int width) { setShowGrid(width > 0); }

  // With default drawing on, the handler is not called and cells show their plain text.
  bool DefaultDrawing() const { return default_drawing_; }
  void SetDefaultDrawing(bool on);
  void SetOnDrawCell(DrawCellHandler handler) { on_draw_cell_ = std::move(handler); }
  // On: the draw-cell handler fills every cell it is given and sets each painter setting it draws
  // with, so the grid neither clears the viewport under the cells nor keeps each cell's painter state
  // apart. Off (the default): the viewport is cleared first and the painter is saved around each cell.
  bool OpaqueCells() const { return opaque_cells_; }
  void SetOpaqueCells(bool on);

  // The selected cell; row -1 when none.
  int Row() const;
  int Col() const;
  void SetRow(int row);

  // The first scrolled row on screen and how many rows fit below the fixed row.
  int TopRow() const;
  void SetTopRow(int row);
  int VisibleRowCount() const;

  // The cell's rectangle in the grid's own coordinates; empty when the cell is not on screen.
  QRect CellRect(int col, int row) const;
  // The item view's cell places, the fixed columns held at the left.
  QModelIndex indexAt(const QPoint& point) const override;
  QRect visualRect(const QModelIndex& index) const override;
  // The fixed column at x of the viewport while the grid is scrolled sideways; -1 elsewhere.
  int FrozenColumnAt(int x) const;
  // The fixed columns' header cells over the scrolled ones (the frozen first row's painting).
  void PaintFrozenHeaderCells(QPainter& painter, int height) const;

  // Plain painting of a cell: background by state, the text left-aligned with a small margin.
  void PaintDefaultCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) const;

  // Called by the delegate and the fixed-row header for each visible cell.
  void PaintCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) const;

 signals:
  // A mouse press on a cell (grid coordinates of the cell store); a press on the frozen first row is
  // reported as row 0.
  void CellMouseDown(int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // A mouse press in the grid that is on no cell: below the last row or right of the last column.
  void MouseDownOffCells(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // A mouse button released over a cell, the frozen first row included.
  void CellMouseUp(int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // A double-click on a cell, the frozen first row included.
  void CellDoubleClicked(int col, int row);
  // The mouse came over a cell (the frozen first row included); over the scrolled rows only while the
  // grid tracks the mouse.
  void CellEntered(int col, int row);
  // The user dragged column `from` to `to`; the texts and widths have moved with it.
  void ColumnMoved(int from, int to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Paints one cell of the body in the one-pass paint; by default the cell painting, apart from the
  // cells around it unless the cells are opaque.
  virtual void PaintBodyCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;

 private:
  int FrozenRows() const { return fixed_rows_ > 0 ? 1 : 0; }
  // The width the fixed columns cover at the left while the grid is scrolled sideways; 0 otherwise.
  int FrozenWidth() const;
  // Scrolled by whole columns, the first column shown after the fixed ones is the one the scroll bar
  // names: the header's offset is set to that.
  void PlaceScrolledColumns();
  // The fixed columns painted over the scrolled cells beneath them.
  void PaintFrozenColumns(QPainter& painter);
  void OnSectionMoved(int logical, int oldVisual, int newVisual);
  // The owner-drawn body: the cells that meet the dirty region and the grid lines; returns the area
  // the shown rows and columns cover.
  QRect PaintBody(QPainter& painter, const QRegion& dirty);
  // The current cell, the focus and whether anything is selected, read once per paint.
  struct BodySelection {
    QModelIndex Current;
    bool Focused = false;
    bool Any = false;
  };
  // The state the item view gives the cell of model row `row`.
  GridDrawState BodyCellState(int col, int row, const BodySelection& selection) const;
  // The style's panel under a selected cell, as the item view paints it.
  void PaintSelectedPanel(QPainter& painter, const QRect& rect, GridDrawState state);
  // The line below each row and right of each column, within the area.
  void PaintGridLines(QPainter& painter, const QRect& area, const QList<int>& cols, const QList<int>& rows);
  QColor GridLineColour() const;

  GridCells cells_;
  std::unique_ptr<StringGridModel> model_;
  int fixed_rows_ = 1;
  int fixed_cols_ = 0;
  bool default_drawing_ = false;
  bool opaque_cells_ = false;
  DrawCellHandler on_draw_cell_;
  friend class StringGridModel;
};

}  // namespace tarvik
