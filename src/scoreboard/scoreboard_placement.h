#pragma once
// Where the scoreboard's records go in its one or two grids: the row counts and, for each record in
// index order, the grid and row it is written to (the two-grid qualifying rounds put cars by rank).
#include <QList>
#include <QString>

#include "platform/mem_table.h"

namespace tarvik {

struct ScoreboardPlacementOptions {
  bool autoDisplayMode = true;
  // Road qualifying of the series with the two-grid layout ("Q", "VANTOR", not an oval).
  bool seriesRoadQualifying = false;
  bool secondGridVisible = false;
  QString sessionCode;
};

struct ScoreboardPlacement {
  int row = 0;      // row number in the table
  int recNo = 0;    // record number in index order
  int grid = 0;     // 0 sgdResults, 1 sgdResults2
  int gridRow = 0;  // shown only when 0 < gridRow < that grid's row count
};

struct ScoreboardLayout {
  int rowCount = 2;
  int secondRowCount = 2;
  QList<ScoreboardPlacement> rows;
};

ScoreboardLayout PlaceScoreboardRows(const MemTable& table, const ScoreboardPlacementOptions& options);

// Whether the session is the series' road qualifying with the two-grid layout.
bool IsSeriesRoadQualifying(const QString& runType, const QString& series, bool oval);

}  // namespace tarvik
