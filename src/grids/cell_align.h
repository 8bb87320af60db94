#pragma once
// Where a text stands in a cell of the main window's grids: 5 pixels in from the left or the right
// edge, centred, or right-aligned without starting left of the cell (a text wider than its cell keeps
// its start in view).
namespace tarvik {

enum class CellAlign { Left, Right, Centre, RightClamped };

}  // namespace tarvik
