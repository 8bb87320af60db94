/*
 * Hands out the data rows of the live sections cells car by car, then updates the best splits
 * cells. One ordered list of slots is walked, each car is filtered, and an accepted car takes the
 * next row, which is either filled or cleared. The column map is built once from the headers and
 * serves every row of the refresh.
 */
#include "grids/live_sections_refresh.h"

#include <exception>

#include "grids/best_splits_fill.h"
#include "grids/live_sections_fill.h"
#include "grids/team_car_list.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

bool IsCandidate(const TCompetitorInfo& car, const LiveSectionsOptions& options) {
  return options.ShowAllCars || car.Selected || TeamCarIndex(car.Number) >= 0;
}

// In the track-position and projected-rank orders: the team car's class only (when asked), and the
// classes checked in the "Classes" menu while every car is shown.
bool ClassShown(const TCompetitorInfo& car, const LiveSectionsOptions& options) {
  if (options.ExcludeOtherClasses && !TeamCar.Class.isEmpty() && car.Class != TeamCar.Class) return false;
  // With fewer than two entries in ClassLeaders the class checks are not consulted, so an
  // unchecked class stays visible.
  if (options.ShowAllCars && ClassLeaders.size() > 1) {
    const auto item = options.ClassChecks.constFind(car.Class);
    if (item != options.ClassChecks.constEnd() && !item.value()) return false;
  }
  return true;
}

}  // namespace

LiveSectionsRefreshResult RefreshLiveSectionsGrids(LiveSectionsRows& live, const GridColumnSet& columns,
                                                   GridCells& best, const LiveSectionsOptions& options) {
  LiveSectionsRefreshResult result;
  if (TrackData.Sections <= 0) return result;
  const LiveSectionsColumnMap map(columns, options.DeltaPercentage);
  LiveSectionsFill fill(live, map, options);
  // Track position wins when both order options are set.
  const bool byTrackPosition = options.ByTrackPosition;
  const bool byOrderOfPlace = byTrackPosition || options.ByProjRank;
  const TArrayOfScoreboard& order = byTrackPosition      ? TrackPositionOrder
                                    : options.ByProjRank ? LinePositionOrder
                                                         : *ViewRunningOrder;
  int row = 0;
  // Entry 0 is skipped and places count from 1, which lets the running order compare the index
  // with a car's Rank.
  for (int index = 1; index < order.size(); ++index) {
    const int32_t slot = order[index].Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    TCompetitorInfo& car = (*ViewCompetitors)[slot];
    if (!IsCandidate(car, options)) continue;
    if (byOrderOfPlace) {
      if (!ClassShown(car, options)) continue;
      // Unranked cars take no row in these two orders, and the track-position order also needs a
      // last line time above 0.
      if (car.Rank <= 0 || (byTrackPosition && car.Telemetry.LastLineTOD <= 0)) continue;
      fill.FillLiveSections(car, {}, ++row);
      continue;
    }
    if (car.Number.startsWith(u'P')) continue;
    ++row;
    // A car out of step with the running order keeps its row, empty, until the order catches up.
    if (car.Rank == index) {
      fill.FillLiveSections(car, {}, row);
    } else {
      live.ClearRow(row, car.Number);
    }
  }
  result.LastRow = row;
  result.ShowAllCarsSwitchedOn = row == 0 && TeamCars.isEmpty() && !options.ShowAllCars;
  // Rows left from a longer list lose their texts, bars and car: with 10 rows and the last car in
  // row 4, rows 5 to 9 are cleared.
  for (int empty = row + 1; empty < live.Cells().RowCount(); ++empty) live.ClearRow(empty, {});
  try {
    UpdateFastestSplits(best, columns, options);
  } catch (const std::exception& error) {
    result.BestSplitsError = error.what();
  }
  return result;
}

}  // namespace tarvik
