#pragma once
// The refresh of the "Live Sections" tab: which cars fill the rows of the live sections grid and in
// which order (running order, track position or projected rank; every car, or the selected and team
// cars), the rows left over emptied, then the best splits grid. Works on the grids' stored contents,
// without a window.
#include <QString>

#include "grids/live_sections_columns.h"
#include "grids/live_sections_options.h"
#include "grids/live_sections_rows.h"

namespace tarvik {

struct LiveSectionsRefreshResult {
  int LastRow = 0;                     // the last row given to a car
  bool ShowAllCarsSwitchedOn = false;  // nothing was shown and there is no team car: "Show All Cars"
  QString BestSplitsError;             // what stopped the best splits fill, when it failed
};

// Fills the rows of `live` (whose columns are `columns`) and then `best`. Does nothing while the track
// has no sections. A failure of the best splits fill is caught and reported in the result; the live
// rows already written stay.
LiveSectionsRefreshResult RefreshLiveSectionsGrids(LiveSectionsRows& live, const GridColumnSet& columns,
                                                   GridCells& best, const LiveSectionsOptions& options);

}  // namespace tarvik
