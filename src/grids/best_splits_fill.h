#pragma once
// The best splits grid above the live sections grid, column for column: row 1 the reference optimal
// lap (the session's best splits, or the P1 car's), row 4 the reference best lap (the P1 car's), rows
// 2, 3, 5 and 6 the team car's best splits and best lap with their ranks and share of the lap loss,
// row 7 the live car (the team car, or the car on its attempt in oval qualifying) on the lap in
// progress. Reads the live tables (Competitors, LiveSessionInfo, TrackData), never the view copy, and
// refreshes TeamCar and TeamCarSlot on the way.
#include "common/widgets/grid_cells.h"
#include "grids/live_sections_columns.h"
#include "grids/live_sections_options.h"

namespace tarvik {

// The options of the best splits menu that hide rows.
struct BestSplitsRowOptions {
  bool HideTeamCar = false;    // "Hide Team Car"
  bool HideDeltaRank = false;  // "Hide Delta Rank"
  bool HideTeamLive = false;   // "Hide Team Live"
};

// Whether a row of the best splits grid is hidden: the team car's rows (2, 3, 5, 6) without a team car
// or with "Hide Team Car", its ranks (3, 6) with "Hide Delta Rank", the live row (7) with "Hide Team
// Live" or without a team car, except in oval qualifying where it follows the car on its attempt.
bool BestSplitsRowHidden(int row, const BestSplitsRowOptions& options);

// Fills rows 1 to 7 of `best` (the best splits grid, aligned to `live`, the live sections grid's
// columns). Cells that no rule writes keep their text.
void UpdateFastestSplits(GridCells& best, const GridColumnSet& live, const LiveSectionsOptions& options);

}  // namespace tarvik
