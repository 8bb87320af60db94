#pragma once
// How a cell of the trap speed grid looks, decided without a window: the header (section aliases when
// alternate names are on), the report rows' shading, team car and car colours, and every cell of a
// trap's group in the session-best colour in the row that is fastest through that trap.
#include "common/colours.h"
#include "common/widgets/grid_cells.h"
#include "grids/live_sections_cell_look.h"
#include "reports/trap_speed_grid.h"

namespace tarvik {

struct TrapSpeedPaintOptions {
  bool CarColorRows = false;
  TColor FormColor = kWhite;
  TColor FontColor = kBlack;
};

LiveSectionsCellLook LookOfTrapSpeedCell(const GridCells& cells, const QList<TrapSpeedColumn>& columns,
                                         int col, int row, const TrapSpeedPaintOptions& options);

}  // namespace tarvik
