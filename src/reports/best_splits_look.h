#pragma once
// How a cell of the best splits grid looks, decided without a window: the header in the title colour,
// body rows shaded in bands, team cars and car colours, a section's best time in the session-best
// colour, and the heat map that colours a section time by how far it is from the reference car's.
#include <QHash>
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

// The looks of the cells of one paint (or one print) of the grid: each row's car and colours are
// worked out once for the row's car, and each column's section once for its header. Cars, team cars
// and options may change before the next paint, which makes a new one.
class BestSplitsCellLooks {
 public:
  BestSplitsCellLooks(const GridCells& cells, const BestSplitsTable& table,
                      const BestSplitsPaintOptions& options);

  LiveSectionsCellLook Of(int col, int row);

 private:
  // A body row's look before its cells' own colours, for the row's car (the car of the cell's
  // section group when the sections are sorted one by one).
  struct RowLook {
    int Row = -1;
    QString Number;
    LiveSectionsCellLook Look;
  };
  const RowLook& RowLookOf(int col, int row);
  int32_t SectionOf(int col);

  const GridCells& cells_;
  const BestSplitsTable& table_;
  BestSplitsPaintOptions options_;
  RowLook row_look_;
  QHash<QString, int32_t> sections_;  // by column header
};

// One cell's look, for a look at a single cell.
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
