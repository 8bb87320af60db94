/*
 * Checks the string grid on three fronts: which cells it paints, how texts and widths follow when
 * columns move or the grid is resized, and whether its owner-drawn painting matches the item
 * view's. The grids are filled with texts naming their own column and row, so a text found
 * elsewhere shows where it came from. Painting is forced by grabbing the widget, and a draw
 * handler either records the calls or draws the default cell.
 */
#include "common/widgets/string_grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPainter>
#include <QSet>
#include <functional>

namespace tarvik {
namespace {

struct PaintedCell {
  int col;
  int row;
  GridDrawState state;
};

// Three columns of 60 pixels and 100 rows of 20 in a grid of 240 x 200, each cell showing "col/row".
void FillThreeColumns(StringGrid& grid) {
  grid.SetColCount(3);
  grid.SetRowCount(100);
  grid.SetDefaultRowHeight(20);
  grid.SetDefaultColWidth(60);
  grid.resize(240, 200);
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col)
      grid.SetCell(col, row, QStringLiteral("%1/%2").arg(col).arg(row));
  }
}

class StringGridTest : public testing::Test {
 protected:
  void SetUp() override {
    FillThreeColumns(grid);
    // The handler draws nothing and only records its calls, so the list shows which cells the grid
    // asked for.
    grid.SetOnDrawCell([this](int col, int row, const QRect&, GridDrawState state, QPainter&) {
      painted.append({col, row, state});
    });
    grid.show();
  }

  StringGrid grid;
  QList<PaintedCell> painted;
};

TEST_F(StringGridTest, KeepsEveryTextButPaintsOnlyVisibleCells) {
  grid.SetCell(1, 99, QStringLiteral("far below"));
  // Drops whatever was recorded before, so that only the paint made by grab() counts.
  painted.clear();
  grid.grab();

  EXPECT_EQ(grid.Cell(1, 99), QStringLiteral("far below"));
  ASSERT_FALSE(painted.isEmpty());
  int maxRow = 0;
  bool headerFixed = false;
  for (const PaintedCell& cell : painted) {
    maxRow = std::max(maxRow, cell.row);
    if (cell.row == 0) headerFixed = (cell.state & kGridFixed) != 0;
  }
  // A height of 200 holds about ten rows of 20, so 12 leaves some slack while still ruling out a
  // paint of all 100.
  EXPECT_LT(maxRow, 12) << "only the rows on screen are painted";
  EXPECT_TRUE(headerFixed) << "row 0 is painted as a fixed cell";
  EXPECT_TRUE(grid.CellRect(1, 99).isEmpty());
  EXPECT_FALSE(grid.CellRect(1, 1).isEmpty());
  EXPECT_FALSE(grid.CellRect(1, 0).isEmpty());

  grid.SetTopRow(90);
  EXPECT_FALSE(grid.CellRect(1, 92).isEmpty());
  EXPECT_FALSE(grid.CellRect(1, 0).isEmpty()) << "the fixed row stays on screen";
  EXPECT_TRUE(grid.CellRect(1, 1).isEmpty());
}

TEST_F(StringGridTest, DraggingAColumnMovesItsTextsAndWidth) {
  grid.SetColWidth(0, 30);
  grid.SetColWidth(2, 90);
  // The order becomes 1, 2, 0. New column 1 is the former 2 with its width of 90, and new column 2
  // is the former 0 with its width of 30.
  grid.horizontalHeader()->moveSection(0, 2);  // as a drag of column 0 to the right end

  EXPECT_EQ(grid.Cell(0, 5), QStringLiteral("1/5"));
  EXPECT_EQ(grid.Cell(2, 5), QStringLiteral("0/5"));
  EXPECT_EQ(grid.Cell(2, 0), QStringLiteral("0/0"));
  EXPECT_EQ(grid.ColWidth(2), 30);
  EXPECT_EQ(grid.ColWidth(1), 90);
  EXPECT_EQ(grid.horizontalHeader()->visualIndex(2), 2) << "column index and screen place agree";
}

TEST_F(StringGridTest, ResizingKeepsTextsAndColumnWidths) {
  grid.SetColWidth(1, 0);  // hidden
  grid.SetColWidth(2, 77);
  // Shrinking to 5 rows drops the texts from row 5 on, so after growing back to 8 rows, row 6 is
  // empty and not "2/6", while row 4 keeps its text.
  grid.SetRowCount(5);
  grid.SetRowCount(8);
  grid.SetColCount(4);

  EXPECT_EQ(grid.Cell(2, 4), QStringLiteral("2/4"));
  EXPECT_EQ(grid.Cell(2, 6), QString());
  EXPECT_EQ(grid.Cell(3, 1), QString());
  EXPECT_EQ(grid.ColWidth(1), 0);
  EXPECT_EQ(grid.ColWidth(2), 77);
  EXPECT_EQ(grid.model()->rowCount(), 7) << "row 0 is the fixed header";
}

// An owner-drawn body is painted by the grid in one pass; with a handler that paints as default
// drawing does, it must give the picture of the item view's own paint: the same cell rectangles, grid
// lines, fixed and selected states, and the background beyond the columns.
TEST(StringGridPaintTest, OwnerDrawnBodyLooksAsTheItemViewPaintsIt) {
  const struct {
    const char* name;
    std::function<void(StringGrid&)> setUp;
  } cases[] = {
      {"grid lines", [](StringGrid&) {}},
      {"no grid lines", [](StringGrid& grid) { grid.SetGridLineWidth(0); }},
      {"selected row", [](StringGrid& grid) { grid.SetRow(3); }},
      {"hidden column, scrolled",
       [](StringGrid& grid) {
         grid.SetColWidth(1, 0);
         grid.SetTopRow(40);
       }},
      {"odd sizes",
       [](StringGrid& grid) {
         grid.SetColWidth(2, 13);
         grid.SetRowHeight(2, 31);
       }},
      {"opaque cells, room beyond the columns",
       [](StringGrid& grid) {
         grid.SetOpaqueCells(true);
         grid.SetColCount(2);
       }},
  };
  for (const auto& paintCase : cases) {
    SCOPED_TRACE(paintCase.name);
    // Each case gets a fresh grid, so that widths, scrolling and selection do not carry over to
    // the next.
    StringGrid grid;
    FillThreeColumns(grid);
    grid.SetFixedCols(1);
    grid.SetOnDrawCell([&grid](int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) {
      grid.PaintDefaultCell(col, row, rect, state, painter);
    });
    grid.show();
    paintCase.setUp(grid);

    // The first picture goes through the handler, the second through the item view. Both come from
    // the same grid in the same state, so only the way of painting can make them differ.
    const QImage ownerDrawn = grid.grab().toImage();
    grid.SetDefaultDrawing(true);
    const QImage itemView = grid.grab().toImage();

    EXPECT_EQ(ownerDrawn, itemView);
  }
}

TEST(GridCellsTest, OutOfRangeCellsReadEmptyAndIgnoreWrites) {
  GridCells cells(2, 2);
  cells.SetCell(5, 0, QStringLiteral("x"));
  cells.SetCell(0, -1, QStringLiteral("x"));
  cells.SetCell(1, 1, QStringLiteral("in"));
  EXPECT_EQ(cells.Cell(5, 0), QString());
  EXPECT_EQ(cells.Cell(1, 1), QStringLiteral("in"));
  cells.SetCell(0, 0, QStringLiteral("Nr"));
  // The search is case sensitive unless told otherwise, and -1 means that no column matches.
  EXPECT_EQ(cells.FindColumn(QStringLiteral("NR"), Qt::CaseInsensitive), 0);
  EXPECT_EQ(cells.FindColumn(QStringLiteral("NR")), -1);
}

}  // namespace
}  // namespace tarvik
