#pragma once
// Fills one row of the session results grid from a car: settles the row, keeps the car-number cell
// right, then walks the columns and writes each cell through its field code's writer. Works on the
// grid's cell store, so it runs without a window.
#include <QString>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "grids/results_field_codes.h"
#include "model/competitor_records.h"

namespace tarvik {

// Sets the main window's caption (failures of a row are reported there).
using CaptionSink = std::function<void(const QString& caption)>;

// The column whose row-0 text is "Nr" (any case), or column 2 when none is: the grid's handlers find
// the car of a row by it.
int CarNumberColumn(const GridCells& grid);

// Stores one data cell; the row count grows to reach the row. Row 0 holds the field codes and is
// never written here (its painting is the draw handler's job).
void SetGridCell(int col, int row, const QString& text, GridCells& grid);

// Shows a picture in one cell in place of its text; the row count grows to reach the row. The grid
// widens a column narrower than its pictures when it next refreshes.
void SetGridCellPicture(int col, int row, const QImage& picture, GridCells& grid);

// Every cell of the row empty (the row count grows to reach it).
void ClearGridRow(int row, GridCells& grid);

// The row a car takes when the caller leaves the choice to the builder (row 0 or below): its
// qualifying rank under "Sort by QRank" (or the row after the last ranked car), else its position.
int ChooseResultsRow(const TCompetitorInfo& car, const ResultsOptions& options);

// Fills the car's row (chosen as above when `row` is 0 or below). A car without a row (position 0,
// or no qualifying rank to go by) is not shown: nothing is written, so the field codes in row 0 stay.
void UpdateResultLine(GridCells& grid, const TCompetitorInfo& car, int row, const ResultsOptions& options,
                      const CaptionSink& setCaption);

}  // namespace tarvik
