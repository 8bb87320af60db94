#pragma once
// How a cell of the best splits grid looks, decided without a window: the header in the title colour,
// body rows shaded in bands, team cars and car colours, a section's best time in the session-best
// colour, and the heat map that colours a section time by how far it is from the reference car's.
#include <QString>
#include <optional>

#include "common/colours.h"
#include "common/widgets/grid_cells.h"
#include "grids/live_sections_cell_look.h"
#include "reports/best_splits_grid.h"

namespace tarvik {

class BestSplitsTable;

struct BestSplitsPaintOptions {
  BestSplitsGridOptions Grid;
  bool CarColorRows = false;  // "Car Color Rows"
  bool HeatMap = false;       // "Heat Map β"
  TColor FormColor = kWhite;
  TColor FontColor = kBlack;
};

LiveSectionsCellLook LookOfBestSplitsAnalysisCell(const GridCells& cells, int col, int row,
                                                  const BestSplitsTable& table,
                                                  const BestSplitsPaintOptions& options);

// The heat-map difference of a car in a section, in percent of the reference car's time (P1's, or its
// class leader's when other classes are excluded): positive when the car is faster, 0 when the
// difference cannot be worked out. Nothing when the heat map does not colour the cell (no P1 time in
// the section, an empty cell).
std::optional<double> HeatMapPercent(const QString& carNumber, int32_t section, const QString& cellText,
                                     const BestSplitsTable& table, bool averageTimes);

}  // namespace tarvik
