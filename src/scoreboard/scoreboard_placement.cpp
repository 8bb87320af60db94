/*
 * Row counts are settled first, then each record is walked in index order and given a grid and a
 * row. The row starts as the record number or the car's position, is folded over two grids when
 * the second is visible, and may finally be replaced by the knock-out round rules. Those rules can
 * enlarge the second grid during the walk, so the row counts are final only in the returned
 * layout.
 */
#include "scoreboard/scoreboard_placement.h"

#include <algorithm>

#include "scoreboard/scoreboard_fields.h"

namespace tarvik {
namespace {

// Row 0 never takes a car, hence the extra row, and the minimum of 2 leaves one blank car row when
// there are no records. For IQ02 each grid gets half the cars rounded up: 9 records give 6 rows,
// five of them for cars. For IQ03 and IQ04 the first grid holds 12 cars and the second the rest:
// 20 records give 9 rows, eight for cars.
void SetRowCounts(int records, const ScoreboardPlacementOptions& options, ScoreboardLayout& layout) {
  layout.rowCount = std::max(records + 1, 2);
  layout.secondRowCount = layout.rowCount;
  if (!options.autoDisplayMode || !options.seriesRoadQualifying) return;
  if (options.sessionCode == QLatin1String("IQ02")) {
    layout.rowCount = layout.secondRowCount = std::max((records + 1) / 2 + 1, 2);
  } else if (options.sessionCode == QLatin1String("IQ03") || options.sessionCode == QLatin1String("IQ04")) {
    layout.rowCount = 13;
    layout.secondRowCount = std::max(records - 11, 2);
  }
}

// The knock-out rounds: the second group or the cars out in round 1 go to the second grid by rank.
void PlaceQualifyingRound(const MemTable& table, const QString& code, ScoreboardPlacement& placement,
                          ScoreboardLayout& layout) {
  const QString status = table.Value(placement.row, sfQStatus).toString();
  const int rank = table.Value(placement.row, sfQRank).toInt();
  if (code == QLatin1String("IQ02")) {
    if (status.contains(QLatin1String("Group 2"))) {
      // Second-group cars use their position as the row, not their rank.
      placement.grid = 1;
      placement.gridRow = table.Value(placement.row, sfP).toInt();
    } else {
      // Two successive ranks give the same row (1 and 2 give 1, 3 and 4 give 2), so cars holding
      // every other rank fill consecutive rows. The grid chosen by the caller is kept.
      placement.gridRow = (rank + 1) / 2;
    }
  } else if (status.contains(QLatin1String("Round 1"))) {
    placement.grid = 1;
    // Rank 13 takes row 1 and rank 20 takes row 8, below the twelve ranks of the first grid.
    placement.gridRow = rank > 12 ? rank - 12 : rank;
  } else {
    // Cars not marked as out in round 1 keep the placement the caller worked out.
    return;
  }
  // Every car of a round is shown: the second grid grows to reach it.
  if (placement.grid == 1 && placement.gridRow >= layout.secondRowCount)
    layout.secondRowCount = placement.gridRow + 1;
}

}  // namespace

bool IsSeriesRoadQualifying(const QString& runType, const QString& series, bool oval) {
  return runType == QLatin1String("Q") && series == QLatin1String("VANTOR") && !oval;
}

ScoreboardLayout PlaceScoreboardRows(const MemTable& table, const ScoreboardPlacementOptions& options) {
  ScoreboardLayout layout;
  const int records = table.RecordCount();
  SetRowCounts(records, options, layout);
  const bool byPosition = options.autoDisplayMode && options.seriesRoadQualifying;
  const bool rounds = options.autoDisplayMode && (options.sessionCode == QLatin1String("IQ02") ||
                                                  options.sessionCode == QLatin1String("IQ03") ||
                                                  options.sessionCode == QLatin1String("IQ04"));
  for (int recNo = 1; recNo <= records; ++recNo) {
    ScoreboardPlacement placement;
    placement.recNo = recNo;
    placement.row = table.RowOfRecord(recNo);
    const QVariant& position = table.Value(placement.row, sfP);
    int r = byPosition && !position.isNull() ? position.toInt() : recNo;
    if (options.secondGridVisible) {
      // The grid must be chosen before r is folded. With 13 rows there are 12 cars per grid: r =
      // 15 goes to the second grid, row 3, and r = 25 fits neither and gets row 0, which is not
      // shown. The row count is at least 2, so the modulo never divides by zero.
      placement.grid = r < layout.rowCount ? 0 : 1;
      const int perGrid = layout.rowCount - 1;
      r = r > 2 * perGrid ? 0 : (r - 1) % perGrid + 1;
    }
    placement.gridRow = r;
    // Runs last so that the round rules override the fold; it depends on the session code and not
    // on seriesRoadQualifying.
    if (rounds) PlaceQualifyingRound(table, options.sessionCode, placement, layout);
    layout.rows.append(placement);
  }
  return layout;
}

}  // namespace tarvik
