#pragma once
// How a cell of the best splits grid looks: the header row in the title colour, each data row by its
// meaning (the reference rows in the session-best colour when they are what the live row compares
// with, the team car's rows in its colour, its ranks in the delta-rank colours, the live car's
// improvements in lime), over the row's shading, team car and car colours. Decided without a window.
#include <QString>
#include <functional>

#include "grids/live_sections_cell_look.h"
#include "grids/live_sections_options.h"

namespace tarvik {

struct BestSplitsPaintContext {
  LiveSectionsPaintContext Row;  // the grid's colours, shading, car colours and borders
  LiveSectionsReference Reference = LiveSectionsReference::BestLap;
  bool VsSessionOptimal = true;  // "vs Session Optimal"
};

// `header` is this grid's header of the column, `liveHeader` the live sections grid's header of the
// same column and `number` the text of this row's "Nr" cell.
LiveSectionsCellLook LookOfBestSplitsCell(const QString& header, const QString& liveHeader, int row,
                                          const QString& text, const QString& number,
                                          const BestSplitsPaintContext& context);

}  // namespace tarvik
