#pragma once
// How a cell of the best lap grid looks, decided without a window: the header, the report rows'
// shading, team car and car colours, the three cells of a section in the session-best colour where the
// row is fastest in that section, and the heat map that colours a section time by how far the car's
// best lap is from the leader's (or its class leader's) in that section.
#include <optional>

#include "common/colours.h"
#include "common/widgets/grid_cells.h"
#include "grids/live_sections_cell_look.h"

namespace tarvik {

struct BestLapPaintOptions {
  bool CarColorRows = false;
  bool HeatMap = false;  // "Heat Map β"
  TColor FormColor = kWhite;
  TColor FontColor = kBlack;
};

LiveSectionsCellLook LookOfBestLapCell(const GridCells& cells, int col, int row,
                                       const BestLapPaintOptions& options);

// The heat-map difference of a car's best lap in section j, in percent of the reference (the view's
// leader's best lap, or the car's class leader's with other classes excluded): positive when faster, 0
// when it cannot be worked out. Nothing when the cell is not coloured (no leader time in the section,
// an empty cell).
std::optional<double> BestLapHeatMapPercent(const QString& carNumber, int j, const QString& cellText);

}  // namespace tarvik
