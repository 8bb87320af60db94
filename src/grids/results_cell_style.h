#pragma once
// How a cell of the main window's results grid looks: background and text colour, italic, a larger
// font for the first team car, where the text goes, and the text with its marks stripped. The column
// writers put marks into the texts ("*", "**", "-", "+", flag letters); the colouring reads them with
// the column's field code and the row's car and turns them into colours. Works on the cell store and
// the model, without a window; the grid paints what it returns.
#include <QString>

#include "common/colours.h"
#include "common/widgets/grid_cells.h"
#include "grids/cell_align.h"

namespace tarvik {

// The look of a data cell.
struct CellStyle {
  TColor Background = kWhite;
  TColor Font = kBlack;
  bool Italic = false;
  int GrowFont = 0;  // points added to the grid's font
  CellAlign Align = CellAlign::RightClamped;
  QString Text;
};

// What the colouring reads besides the cells and the model: menu checks and the grid's own colours.
struct ColouringOptions {
  bool ShadeRows = true;      // "Shade Rows"
  bool CarColorRows = false;  // "Car Color Rows"
  bool HeatMapCells = false;  // "Heat Map"
  TColor GridColor = kWhite;  // the grid's background colour
  TColor GridFont = kBlack;   // the grid's font colour
};

// The row's base look, the same in the three main grids: shaded bands, team cars, the car's own
// colour, italic while it is on track. Also finds the row's car.
struct RowBase {
  TColor Background = kWhite;
  int GrowFont = 0;
  bool Italic = false;
  QString CarNumber;  // from the "Nr" column without its flag letters
  int Slot = -1;      // of the car in the live table, -1 when none
};
RowBase StyleRowBase(const GridCells& cells, int row, const ColouringOptions& options);

// The car number of a row: the "Nr" column's text (column 2 without one) without its flag marks.
QString RowCarNumber(const GridCells& cells, int row);

// The look of a data cell (row 1 and below) of the results grid.
CellStyle StyleResultsCell(const GridCells& cells, int col, int row, const ColouringOptions& options);
// The same with the row's base look already worked out (a grid paints a row's cells one after the
// other and works the base out once).
CellStyle StyleResultsCell(const GridCells& cells, int col, int row, const RowBase& base,
                           const ColouringOptions& options);

// The header text of a column as shown in every main grid: its first "*" (a column shown as speed)
// removed, a section's alias with "Use Alternate Section Names".
QString ShownHeader(const QString& header, bool alternateSectionNames);

}  // namespace tarvik
