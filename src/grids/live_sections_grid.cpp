/*
 * Sets up two string grids and paints each cell in two steps: a look is decided from the column's
 * header, the row and the stored text, then a painter draws that look. The live grid adds a bar on
 * cells marked fresh by its row records, which write into the grid's own cell store. The best
 * splits grid hides its scroll bars and takes its horizontal range from outside, restoring that
 * range whenever the view recomputes its geometry.
 */
#include "grids/live_sections_grid.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tarvik {

namespace {

constexpr int kInitialCount = 10;
constexpr int kDefaultRowHeight = 13;
constexpr int kFreshBarHeight = 2;
constexpr int kBestSplitsRows = 8;

}  // namespace

GridColumnSet ColumnsOf(const StringGrid& grid) {
  GridColumnSet columns;
  for (int col = 0; col < grid.ColCount(); ++col) {
    columns.Headers.append(grid.Cell(col, 0));
    columns.Widths.append(grid.ColWidth(col));
  }
  return columns;
}

void SetColumns(StringGrid& grid, const GridColumnSet& columns) {
  // The columns must exist before their headers and widths are set. Headers and Widths are read by
  // the same index, so both need Count() entries.
  grid.SetColCount(columns.Count());
  for (int col = 0; col < columns.Count(); ++col) {
    grid.SetCell(col, 0, columns.Headers[col]);
    grid.SetColWidth(col, columns.Widths[col]);
  }
}

// rows_ refers to the cell store of the base class, which is built before the members, so grid and
// records share one set of texts.
LiveSectionsGrid::LiveSectionsGrid(QWidget* parent) : StringGrid(parent), rows_(Cells()) {
  setObjectName(QStringLiteral("sgdLiveSections"));
  SetFixedRows(1);
  SetFixedCols(1);
  SetColCount(kInitialCount);
  SetRowCount(kInitialCount);
  SetDefaultColWidth(kLiveSectionsDefaultWidth);
  SetDefaultRowHeight(kDefaultRowHeight);
  SetGridLineWidth(0);
  SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
    DrawLiveSectionsCell(col, row, rect, painter);
  });
}

void LiveSectionsGrid::DrawLiveSectionsCell(int col, int row, const QRect& rect, QPainter& painter) const {
  if (rect.width() < 1 || rect.height() < 1) return;
  const LiveSectionsCellLook look =
      LookOfLiveSectionsCell(Cell(col, 0), row, Cell(col, row), rows_.RowCar(row), PaintContext());
  cell_painter_.Paint(painter, rect, look, font());
  if (row > 0 && rows_.FreshBar(col, row)) {
    // QRect::bottom() is the last row of pixels inside the cell, hence the + 1: a cell with top 13
    // and height 13 has bottom 25, and the bar covers 24 and 25.
    painter.fillRect(QRect(rect.left(), rect.bottom() - kFreshBarHeight + 1, rect.width(), kFreshBarHeight),
                     Qt::blue);
  }
}

FastestSplitsGrid::FastestSplitsGrid(QWidget* parent) : StringGrid(parent) {
  setObjectName(QStringLiteral("sgdFastestSplits"));
  SetFixedRows(1);
  SetFixedCols(0);
  SetColCount(kInitialCount);
  SetRowCount(kBestSplitsRows);
  SetDefaultColWidth(kLiveSectionsDefaultWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
    DrawFastestSplitsCell(col, row, rect, painter);
  });
}

void FastestSplitsGrid::FollowScrollRange(int maximum) {
  // From the first call on the value is 0 or more, which tells updateGeometries that there is a
  // range to restore.
  followed_maximum_ = std::max(maximum, 0);
  horizontalScrollBar()->setRange(0, followed_maximum_);
}

void FastestSplitsGrid::updateGeometries() {
  // The grid's own range, which the item view sets here, would cut the place it scrolled to.
  const int value = horizontalScrollBar()->value();
  StringGrid::updateGeometries();
  if (followed_maximum_ < 0) return;
  // The range goes first, because setValue clamps to the range in force.
  horizontalScrollBar()->setRange(0, followed_maximum_);
  horizontalScrollBar()->setValue(value);
}

void FastestSplitsGrid::DrawFastestSplitsCell(int col, int row, const QRect& rect, QPainter& painter) const {
  if (rect.width() < 1 || rect.height() < 1) return;
  const int nrCol = Cells().FindColumn(QStringLiteral("Nr"));
  const QString number = Cell(nrCol >= 0 ? nrCol : 2, row);
  const LiveSectionsCellLook look =
      LookOfBestSplitsCell(Cell(col, 0), LiveHeader(col), row, Cell(col, row), number, PaintContext());
  cell_painter_.Paint(painter, rect, look, font());
}

}  // namespace tarvik
