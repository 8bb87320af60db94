#pragma once
// The live sections grid (sgdLiveSections) and the best splits grid above it (sgdFastestSplits): two
// string grids that paint from their stored contents through the decided cell looks. The main window
// hosts them, gives them their paint context and runs the refresh.
#include <functional>

#include "common/widgets/string_grid.h"
#include "grids/best_splits_cell_look.h"
#include "grids/cell_look_painter.h"
#include "grids/live_sections_columns.h"
#include "grids/live_sections_rows.h"

namespace tarvik {

// Reads and writes a grid's columns as a plain set of headers and widths.
GridColumnSet ColumnsOf(const StringGrid& grid);
void SetColumns(StringGrid& grid, const GridColumnSet& columns);

class LiveSectionsGrid : public StringGrid {
  Q_OBJECT

 public:
  explicit LiveSectionsGrid(QWidget* parent = nullptr);

  LiveSectionsRows& Rows() { return rows_; }
  const LiveSectionsRows& Rows() const { return rows_; }

  std::function<LiveSectionsPaintContext()> PaintContext = [] { return LiveSectionsPaintContext{}; };

  // Paints one cell from its stored text and marks, with the fresh-value bar where the fill left one.
  void DrawLiveSectionsCell(int col, int row, const QRect& rect, QPainter& painter) const;

 private:
  LiveSectionsRows rows_;
  mutable CellLookPainter cell_painter_;  // painting keeps the texts it laid out
};

class FastestSplitsGrid : public StringGrid {
  Q_OBJECT

 public:
  explicit FastestSplitsGrid(QWidget* parent = nullptr);

  std::function<BestSplitsPaintContext()> PaintContext = [] { return BestSplitsPaintContext{}; };
  // The live sections grid's header of a column.
  std::function<QString(int)> LiveHeader = [](int) { return QString(); };
  // Scrolls sideways as far as the live grid does, so that both show the same columns at the far
  // right too, where the live grid's vertical scroll bar leaves its cells less room.
  void FollowScrollRange(int maximum);

 protected:
  void updateGeometries() override;

 private:
  void DrawFastestSplitsCell(int col, int row, const QRect& rect, QPainter& painter) const;

  mutable CellLookPainter cell_painter_;  // painting keeps the texts it laid out
  int followed_maximum_ = -1;             // none yet
};

}  // namespace tarvik
