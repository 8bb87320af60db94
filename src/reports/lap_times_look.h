#pragma once
// How a cell of the lap times grid looks and what its hint says, decided without a window: the row
// labels and summary rows in their colours, lap cells shaded in bands, the team cars and car colours,
// and the marks of a lap as colours (yellow, red, a frame for a lap of the best rolling run, the tow
// colour for a tow lap); the hint names the car and lap under the mouse.
#include <QString>
#include <optional>

#include "common/colours.h"
#include "common/widgets/grid_cells.h"
#include "grids/live_sections_cell_look.h"
#include "reports/lap_times_calculation.h"

namespace tarvik {

struct LapTimesPaintOptions {
  bool ShowAverages = true;
  bool HighlightTow = false;
  bool CarColorRows = false;
  TColor TowLapColor = 0x808080;
  TColor FormColor = kWhite;
  TColor FontColor = kBlack;
};

struct LapTimesCellLook {
  LiveSectionsCellLook Look;
  std::optional<TColor> Frame;  // a frame one pixel outside the cell
};

LapTimesCellLook LookOfLapTimesCell(const GridCells& cells, const LapTimesCalculation& calc, int col, int row,
                                    const LapTimesPaintOptions& options);

// The hint over cell (col, row): "#<number> (Lap <n>) - <driver>" over a lap, "#<number> - <first>
// <last>" over the car's summary cells; empty outside the car columns or for an unknown car.
QString LapTimesHint(const GridCells& cells, const LapTimesCalculation& calc, int col, int row,
                     bool showAverages);

}  // namespace tarvik
